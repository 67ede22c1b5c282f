// The home page's tile taps against the peer and the store file: one table over user kind and
// module id (screen and its properties, toasts, page views), the busy flag during the pop and the
// charge-class requests, the points mall, the photo question search and the daily partner chance.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "account/LoginViewController.h"
#include "album/ClassAlbumRootController.h"
#include "album/ClassChooseViewController.h"
#include "contacts/ContactViewController.h"
#include "foundation/BrowserScreen.h"
#include "foundation/DateUtils.h"
#include "foundation/Toast.h"
#include "messages/compose/MessageEditViewController.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/device/Device.h"
#include "platform/http/HttpTransport.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/TutoringKit.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Control.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "portal/ColumnTask.h"
#include "portal/SchoolViewControllerV2.h"
#include "portal/home/MessageTopCell.h"
#include "portal/home/SchoolViewControllerLayout.h"
#include "shell/MainControllerV2.h"
#include "store/LoginedUser.h"
#include "store/ObjectStore.h"
#include "store/ZelDao.h"
#include "testing/ScreenFixture.h"
#include "testpeer/DemoSchool.h"
#include "timetable/CourseTableViewController.h"
#include "web/TestBrowser.h"

namespace ql {
namespace {

// Paths the peer records requests under: the page-view upload, a teacher's charge classes, the
// portal ticket and the partner chance. The tests count, hold and answer requests by these paths.
constexpr const char* kTilesStatPath = "/api/uploadModuleMining.htm";
constexpr const char* kTilesClassesPath = "/clazz/getClassesByTeacherID.htm";
constexpr const char* kTilesTicketPath = "/qmr/api/createTicket.htm";
constexpr const char* kTilesChancePath = "/interface/activity/7/add_chance";

// A kind of user: who logs in, with which flags.
struct TileUser {
  const char* name;
  std::string accountId;  // empty: a visitor
  const char* ownerType;  // nullptr: none
  // logIn understands the flag names class, course, admin, grade, zk, open and noClass. Each sets
  // one field of the record, and any other name is ignored.
  std::vector<std::string> flags;
};

// Joins classes as "id name" pairs separated by commas, with an absent id or name giving empty
// text. Classes 30101 and 30102 come out as "30101 三年级(1)班,30102 三年级(2)班", and an empty list gives
// an empty string.
std::string tilesClasses(const std::vector<Clazz>& classes) {
  std::string out;
  for (const auto& c : classes) {
    // The comma is added only once something is already written, so the first pair has none. A
    // class with neither id nor name still adds a single space.
    out += (out.empty() ? "" : ",") + c.classId.value_or("") + " " + c.className.value_or("");
  }
  return out;
}

// What a screen on top shows of the properties the tap set.
std::string tilesDescribe(const ui::ViewController::Ptr& top) {
  // The casts run in this order and the first that succeeds decides the text. Any other screen is
  // named by its screenName.
  if (auto c = std::dynamic_pointer_cast<MessageEditViewController>(top)) {
    return "MessageEditViewController type " + std::to_string(c->type) + " messageType " +
           std::to_string(c->messageType);
  }
  if (auto c = std::dynamic_pointer_cast<CourseTableViewController>(top)) {
    return std::string("CourseTableViewController ") + (c->isTeacher ? "teacher" : "family") +
           " [" + tilesClasses(c->classArray) + "]";
  }
  if (auto c = std::dynamic_pointer_cast<ContactViewController>(top)) {
    return "ContactViewController showType " + std::to_string(c->showType);
  }
  if (auto c = std::dynamic_pointer_cast<ClassAlbumRootController>(top)) {
    return "ClassAlbumRootController " + c->classId + " " + c->className;
  }
  if (auto c = std::dynamic_pointer_cast<ClassChooseViewController>(top)) {
    return "ClassChooseViewController [" + tilesClasses(c->classArray) + "]";
  }
  if (auto b = std::dynamic_pointer_cast<BrowserScreen>(top)) {
    // The address from the portal's path on, its one-time ticket left out.
    const auto path = b->url.find("/qmr/");
    // An address without "/qmr/" is kept whole.
    std::string shown = b->url.substr(path == std::string::npos ? 0 : path);
    // Cuts right after the six characters of "token=". For …/qmr/jfmall/index.htm?token=T20001-1
    // the text becomes /qmr/jfmall/index.htm?token=, so expected strings do not depend on the
    // ticket the peer hands out.
    if (const auto t = shown.find("token="); t != std::string::npos) shown.resize(t + 6);
    return "browser " + shown + " " + b->title();
  }
  return top->screenName();
}

// Each test runs against the peer and store file of PeerScreenFixture, with a recording tutoring
// kit set as the shared one.
class TilesTest : public test::PeerScreenFixture {
 protected:
  void SetUp() override {
    test::PeerScreenFixture::SetUp();
    platform::Device::current().systemVersion = "9.0";
    // Launches of the tutoring kit land in kit->calls(), which is where outcome sees the photo
    // question search.
    kit = std::make_shared<platform::RecordingTutoringKit>();
    platform::TutoringKit::setShared(kit);
    // The home page's own column request is refused, so its defaults stay and it stays quiet.
    http().reply("POST", ColumnTask::kColumnsPath, peer::Reply::failure("x"));
  }
  void TearDown() override {
    // Pending work is allowed to finish while the recording kit is still the shared one, before it
    // is cleared.
    settle();
    platform::TutoringKit::setShared({});
    test::PeerScreenFixture::TearDown();
  }

  // Logs in a user built from the kind, in memory only; the record file is written only where a
  // test calls saveLoginedUserToFile. An empty account id forgets the current user and returns
  // null.
  static std::shared_ptr<LoginedUser> logIn(const TileUser& who) {
    if (who.accountId.empty()) {
      LoginedUser::forgetCurrent();
      return nullptr;
    }
    auto u = std::make_shared<LoginedUser>();
    u->accountId = who.accountId;
    // Zhang's account gets user id 30002 and every other account gets 20001. This is why the
    // chance's params[userId] checked for the teacher further down is 20001.
    u->userId = who.accountId == peer::kZhangId ? "30002" : "20001";
    u->name = who.name;
    if (who.ownerType) u->ownerType = who.ownerType;
    u->classId = "30101";
    u->className = "三年级(1)班";
    u->regionId = "430102";
    u->autoLogin = "true";
    // These are the defaults before the flags: a formal account (isZkUser "false") of user type 1.
    // The zk and open flags override them.
    u->isZkUser = "false";
    u->userType = "1";
    for (const auto& f : who.flags) {
      if (f == "class") u->isClassChargeTeacher = "true";
      if (f == "course") u->isCourseChargeTeacher = "true";
      if (f == "admin") u->isSchoolAdmin = "true";
      if (f == "grade") u->isGradeChargeTeacher = "true";
      if (f == "zk") u->isZkUser = "true";
      if (f == "open") u->userType = "2";
      if (f == "noClass") u->classId = "";
    }
    LoginedUser::setLoginedUser(u);
    return u;
  }

  // A new home page for the current login, on top of the stack.
  std::shared_ptr<SchoolViewControllerV2> openHome() {
    // Pushes a fresh main frame and pops everything above it, so a screen a previous tap pushed is
    // gone and the new home page starts with nothing above it.
    auto frame = pushMainFrame();
    nav->popTo(frame, false);
    frame->initTabBarItems();
    loop().poll();
    settle();
    // Returns null when the frame's first tab is not a SchoolViewControllerV2; callers assert on
    // it.
    return std::dynamic_pointer_cast<SchoolViewControllerV2>(frame->viewControllers().at(0));
  }

  // The page's tile of an id, else a tile of that id made as the grid makes them (for the ids no
  // tile of the role carries), tapped through the role's action.
  void tapTile(SchoolViewControllerV2& page, int id) {
    // A tile the grid shows is tapped through the driver, running whatever action the grid
    // attached to it.
    for (const auto& t : page.schoolLayout()->tiles) {
      if (t->tag() == id) {
        ui::driver::tap(t);
        return;
      }
    }
    // The single subview is what tap finds as the icon to pop, since it takes the tile's first
    // subview.
    auto tile = std::make_shared<ui::Control>(ui::Rect{0, 0, 64, 68});
    tile->addSubview(std::make_shared<ui::View>(ui::Rect{12, 15, 40, 40}));
    tile->setTag(id);
    auto user = page.user();
    // A visitor, or a user without automatic login, goes to the login action. A teacher goes to
    // the teacher table, and anyone else to the parent and student table.
    if (!user || !user->isAutoLogin()) return page.moduleClickNotlogined(tile);
    if (user->isTeacher()) return page.moduleClickTools(tile);
    page.moduleClickTools4(tile);
  }

  // Taps, lets the pop end and every request finish; what the tap led to.
  std::string outcome(SchoolViewControllerV2& page, int id) {
    // Counts are taken before the tap, so only a toast or kit call added by this tap is reported.
    const size_t toastsBefore = test::toasts().size();
    const size_t kitBefore = kit->calls().size();
    const auto before = nav->topViewController();
    tapTile(page, id);
    // The first second lets the pop end and the action run. The two settles let a request the
    // action starts, and any work its reply starts, finish. The last advance lets time run on once
    // more before the stack is read.
    advance(1);
    settle();
    settle();
    advance(1);
    const auto top = nav->topViewController();
    // Precedence is a new top screen, else a new toast, else a new kit launch, else nothing. A tap
    // that both opens a screen and toasts is reported as the screen.
    if (top != before) return tilesDescribe(top);
    const auto toasts = test::toasts();
    if (toasts.size() > toastsBefore) return "toast " + toasts.back().detail;
    const auto calls = kit->calls();
    if (calls.size() > kitBefore) {
      return std::string("kit ") + platform::TutoringKit::nameOf(calls.back().screen);
    }
    return "nothing";
  }

  // The module ids of the page views that reached the peer.
  std::vector<std::string> pageViews() {
    std::vector<std::string> out;
    for (const auto& r : http().requestsTo(kTilesStatPath)) {
      // A parse error gives a non-array value instead of throwing, so a missing or bad mListStr is
      // skipped; only the first entry's moduleId counts.
      const Json list = Json::parse(r.param("mListStr").value_or("[]"), nullptr, false);
      if (list.is_array() && !list.empty()) out.push_back(list[0].value("moduleId", ""));
    }
    return out;
  }

  std::shared_ptr<platform::RecordingTutoringKit> kit;
};

// --- dispatch ----------------------------------------------------------------------------------

TEST_F(TilesTest, EveryKindOfUserTapsEveryTile) {
  // The peer answers Wang's charge-class request with these two classes, so the teacher's chooser
  // and timetable both list them.
  const std::string chooser = "ClassChooseViewController [30101 三年级(1)班,30102 三年级(2)班]";
  const std::string timetable =
      "CourseTableViewController teacher [30101 三年级(1)班,30102 "
      "三年级(2)班]";
  // Expected outcomes per module id for a teacher. An id the table leaves out expects nothing.
  const std::map<int, std::string> teacher = {
      {101001, "MessageEditViewController type 2 messageType 0"},
      {101002, "SendHomeworkController"},
      {101004, "MessageEditViewController type 1 messageType 11"},
      {101005, "MessageEditViewController type 1 messageType 12"},
      {101010, timetable},
      {104003, "ChatMsgViewController"},
      {104006, "TeacherSayPage"},
      {104008, "ContactViewController showType 1"},  // a plain one browses
      {105007, "ContactViewController showType 4"},
      {105008, chooser},
      {106011, "kit photo question search"},
      {106012, "browser /qmr/jfmall/index.htm?token= 加载中..."}};
  // The family timetable is not marked teacher and is given no classes, hence the empty list.
  const std::map<int, std::string> family = {
      {101010, "CourseTableViewController family []"},
      {102007, "ExamScoreViewController"},
      {102008, "ScheduleRecordViewController"},
      {102009, "FeeServiceUserViewController"},
      {104003, "ChatMsgViewController"},
      {104006, "TeacherSay4Parent"},
      {104008, "ContactViewController showType 1"},  // a plain one browses
      {105007, "ContactViewController showType 4"},
      {105008, "ClassAlbumRootController 30101 三年级(1)班"},
      {106011, "kit photo question search"}};
  // Page views the tap itself sends, by id (the screens' own come on top of these).
  const std::map<int, std::string> viewed = {{101010, "101010"},
                                             {104003, "104003"},
                                             {104006, "104006"},
                                             {104008, "104008"},
                                             {105008, "105008"}};
  const std::string notFormal = std::string("toast ") + SchoolViewControllerV2::kNotFormalText;
  const std::string subscribers =
      std::string("toast ") + SchoolViewControllerV2::kSubscribersOnlyText;

  // otherwise is read only when table is null. A row with a table expects nothing for any id the
  // table leaves out.
  struct Row {
    TileUser who;
    const std::map<int, std::string>* table;  // nullptr: `otherwise` for every id
    std::string otherwise;
  };
  // The visitor gets the login screen for every id. Zk rows toast not-formal and open rows toast
  // subscribers-only before any id is looked at, and the user with no owner type follows the
  // family table.
  const std::vector<Row> rows = {
      {{"visitor", "", nullptr, {}}, nullptr, "LoginViewController"},
      {{"teacher: class", peer::kWangId, "2", {"class", "course"}}, &teacher, "nothing"},
      {{"teacher: course", peer::kWangId, "2", {"course"}}, &teacher, "nothing"},
      {{"teacher: grade", peer::kWangId, "2", {"grade"}}, &teacher, "nothing"},
      {{"teacher: admin", peer::kWangId, "2", {"admin"}}, &teacher, "nothing"},
      {{"teacher: none", peer::kWangId, "2", {}}, &teacher, "nothing"},
      {{"parent", peer::kZhangId, "3", {}}, &family, "nothing"},
      {{"student", peer::kZhangId, "1", {}}, &family, "nothing"},
      {{"no owner type", peer::kZhangId, nullptr, {}}, &family, "nothing"},
      {{"zk teacher", peer::kWangId, "2", {"class", "zk"}}, nullptr, notFormal},
      {{"zk parent", peer::kZhangId, "3", {"zk"}}, nullptr, notFormal},
      {{"open teacher", peer::kWangId, "2", {"class", "open"}}, nullptr, subscribers},
      {{"open parent", peer::kZhangId, "3", {"open"}}, nullptr, subscribers},
  };
  // Beside each grid's own tiles: ids only one role maps, ids no tile carries, an unmapped id.
  const std::vector<int> extras = {101001, 101004, 102007, 106011, 109999, 999999};
  for (const auto& row : rows) {
    logIn(row.who);
    auto page = openHome();
    ASSERT_TRUE(page);
    // The extras come first and the grid's tags after; an id in both is simply tapped twice.
    std::vector<int> ids = extras;
    for (const auto& t : page->schoolLayout()->tiles) ids.push_back(t->tag());
    // Teacher here means owner type 2, the rows whose 109999 is handled before the rights check,
    // including the zk and open teachers.
    const bool teacher = row.who.ownerType && std::string(row.who.ownerType) == "2";
    for (int id : ids) {
      SCOPED_TRACE(std::string(row.who.name) + " " + std::to_string(id));
      logIn(row.who);  // the album keeps a teacher's classes: every tap starts from the record
      page = openHome();
      // Views are counted before the tap, so the search below starts at this tap's own.
      const size_t viewsBefore = pageViews().size();
      std::string expected = row.otherwise;
      if (row.table) expected = row.table->count(id) ? row.table->at(id) : "nothing";
      // With the switch off a teacher's 109999, which comes before every check, does nothing.
      if (teacher && id == 109999) expected = "nothing";
      EXPECT_EQ(outcome(*page, id), expected);
      // Checked only for ids the role maps and that send a view of their own. The upload is waited
      // for with runUntil rather than expected at once.
      if (row.table && viewed.count(id) && row.table->count(id)) {
        EXPECT_TRUE(runUntil([&] {
          const auto views = pageViews();
          return std::find(views.begin() + static_cast<long>(viewsBefore), views.end(),
                           viewed.at(id)) != views.end();
        }));
      }
    }
  }
  // Visitors, trial and unsubscribed users sent none at all.
  settle();
  // A page view sent without either logged-in account fails here.
  for (const auto& r : http().requestsTo(kTilesStatPath)) {
    EXPECT_TRUE(r.param("accountId") == peer::kWangId || r.param("accountId") == peer::kZhangId);
  }
}

TEST_F(TilesTest, TheTypeAnAddressPageOpensOnlyWhenSwitchedOn) {
  // Switched on for the whole test, so 109999 reaches TestBrowser wherever the rights let it.
  platform::Config::shared().set(SchoolViewControllerV2::kTypeAddressPageKey, true);
  struct Case {
    TileUser who;
    std::string expected;
  } cases[] = {
      // The teacher's way comes before the checks; the parent's after them.
      {{"试用老师", peer::kWangId, "2", {"zk"}}, "TestBrowser"},
      {{"张伟", peer::kZhangId, "3", {}}, "TestBrowser"},
      {{"试用家长", peer::kZhangId, "3", {"zk"}},
       std::string("toast ") + SchoolViewControllerV2::kNotFormalText},
      {{"visitor", "", nullptr, {}}, "LoginViewController"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who.name);
    logIn(c.who);
    auto page = openHome();
    EXPECT_EQ(outcome(*page, 109999), c.expected);
  }
}

TEST_F(TilesTest, ToastsStandOverTheKeyWindowAboveTheCentre) {
  logIn({"试用家长", peer::kZhangId, "3", {"zk"}});
  auto page = openHome();
  // A zk parent's chat tile is refused by the rights check, whose toast is given no view.
  ASSERT_EQ(outcome(*page, 104003), std::string("toast ") + SchoolViewControllerV2::kNotFormalText);
  const auto toast = test::toasts().back();
  // The expected offset is the one Toast gives for the middle position, and the toast must hang on
  // the key window.
  EXPECT_DOUBLE_EQ(toast.yOffset, Toast::offset(ToastPositionMiddle));
  EXPECT_EQ(toast.on.lock(), ui::Window::keyWindow());
}

TEST_F(TilesTest, ASecondTapDuringThePopIsDropped) {
  logIn({"张伟", peer::kZhangId, "3", {}});
  auto page = openHome();
  // Depth before the taps; exactly one screen must be added.
  const size_t depth = nav->viewControllers().size();
  tapTile(*page, 102007);
  // Busy is set at the tap itself, before the pop has ended.
  EXPECT_TRUE(page->isLoading);
  // The strong pop on the tile's icon.
  const auto& pop = ui::Animator::shared().records().back();
  EXPECT_EQ(pop.kind, "spring");
  EXPECT_EQ(pop.key, "pop");
  // Index 5 of the family grid is expected to be the exam-score tile.
  EXPECT_EQ(pop.view.lock(), page->schoolLayout()->tiles.at(5)->icon);
  EXPECT_DOUBLE_EQ(pop.params.at("bounciness"), 20);
  EXPECT_DOUBLE_EQ(pop.params.at("velocity0"), 3);
  // Taps at the start and 0.3 seconds into the pop are both dropped because the busy flag is still
  // up.
  tapTile(*page, 102008);
  advance(0.3);
  tapTile(*page, 102008);
  advance(1);
  settle();
  advance(1);
  // Only the first tap's screen arrived.
  ASSERT_EQ(nav->viewControllers().size(), depth + 1);
  EXPECT_EQ(nav->topViewController()->screenName(), "ExamScoreViewController");
  EXPECT_FALSE(page->isLoading);
}

// --- charge classes ----------------------------------------------------------------------------

TEST_F(TilesTest, TheTimetableFetchesTheClassesEveryTimeAndOpensEvenWithout) {
  // A class teacher whose record has no charge classes, so each timetable tap asks the peer.
  logIn({"王芳", peer::kWangId, "2", {"class"}});
  auto page = openHome();
  EXPECT_EQ(outcome(*page, 101010),
            "CourseTableViewController teacher [30101 三年级(1)班,30102 三年级(2)班]");
  EXPECT_TRUE(LoginedUser::getLoginedUser()->chargeClass.empty());  // nothing kept
  // After one refused reply the timetable still opens, with no classes, following the failure
  // toast.
  http().replyOnce("POST", kTilesClassesPath, peer::Reply::failure("忙"));
  page = openHome();
  EXPECT_EQ(outcome(*page, 101010), "CourseTableViewController teacher []");
  EXPECT_EQ(test::lastToastText(), SchoolViewControllerV2::kClassesFailedText);
  // Two requests, one per tap, since the first reply was not kept.
  EXPECT_EQ(http().requestCount(kTilesClassesPath), 2u);
  const auto asked = http().lastRequest(kTilesClassesPath);
  EXPECT_EQ(asked->param("accountId"), peer::kWangId);
  // The request went out signed for Wang's account, and the peer accepted the signature.
  EXPECT_EQ(asked->signature, peer::SignatureOutcome::Accepted);
}

TEST_F(TilesTest, TheAlbumOpensOneClassDirectlyAndKeepsSeveralInMemory) {
  // Saved to the record file first, so its bytes can be compared after the chooser keeps the
  // classes.
  ASSERT_TRUE(LoginedUser::saveLoginedUserToFile(*logIn({"王芳", peer::kWangId, "2", {}})));
  const auto fileBefore = platform::readFile(LoginedUser::recordFile());
  ASSERT_TRUE(fileBefore);
  auto page = openHome();
  EXPECT_EQ(outcome(*page, 105008),
            "ClassChooseViewController [30101 三年级(1)班,30102 三年级(2)班]");
  // The next tap opens the chooser from memory: no request.
  page = openHome();
  // On the second tap the chooser comes from the record's chargeClass in memory.
  EXPECT_EQ(outcome(*page, 105008),
            "ClassChooseViewController [30101 三年级(1)班,30102 三年级(2)班]");
  EXPECT_EQ(http().requestCount(kTilesClassesPath), 1u);
  EXPECT_EQ(LoginedUser::getLoginedUser()->chargeClass.size(), 2u);
  EXPECT_EQ(platform::readFile(LoginedUser::recordFile()), fileBefore);  // memory only

  // One class: its album at once.
  logIn({"王芳", peer::kWangId, "2", {}});
  http().replyOnce(
      "POST", kTilesClassesPath,
      peer::Reply::success(
          {{"objectList", Json::array({{{"classId", "30103"}, {"className", "实验班"}}})}}));
  page = openHome();
  // A single class skips the chooser. That branch returns before storing the list, so chargeClass
  // stays empty.
  EXPECT_EQ(outcome(*page, 105008), "ClassAlbumRootController 30103 实验班");
  EXPECT_TRUE(LoginedUser::getLoginedUser()->chargeClass.empty());

  // A failure opens nothing; a parent without a class gets nothing.
  http().replyOnce("POST", kTilesClassesPath, peer::Reply::json(Json{{"success", 1}}));
  page = openHome();
  EXPECT_EQ(outcome(*page, 105008),
            std::string("toast ") + SchoolViewControllerV2::kClassesFailedText);
  EXPECT_FALSE(page->isLoading);
  // A parent whose record has an empty classId gets no album and no toast.
  logIn({"张伟", peer::kZhangId, "3", {"noClass"}});
  page = openHome();
  EXPECT_EQ(outcome(*page, 105008), "nothing");
}

TEST_F(TilesTest, ATapDuringTheClassRequestIsDropped) {
  // Covers both the timetable tile and the album tile of a class teacher without stored classes.
  for (int id : {101010, 105008}) {
    SCOPED_TRACE(id);
    logIn({"王芳", peer::kWangId, "2", {"class"}});
    auto page = openHome();
    const size_t depth = nav->viewControllers().size();
    http().hold("POST", kTilesClassesPath);
    tapTile(*page, id);
    advance(1);
    // By now the pop has ended and the class request is parked at the peer.
    ASSERT_TRUE(runUntil([&] { return http().waiting(kTilesClassesPath) == 1; }));
    EXPECT_TRUE(page->isLoading);
    // The second tap meets the busy flag raised for the request, not the pop, and is dropped.
    tapTile(*page, id);
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), depth);
    http().release("POST", kTilesClassesPath);
    settle();
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), depth + 1);
    // Counts run across both passes and nothing is kept between them: 1 after the timetable pass,
    // then 2 once the album pass adds its own request.
    EXPECT_EQ(http().requestCount(kTilesClassesPath), id == 101010 ? 1u : 2u);
    EXPECT_FALSE(page->isLoading);
  }
}

// --- points mall and photo question search -----------------------------------------------------

TEST_F(TilesTest, ThePointsMallOpensWithAFreshTicketAndSaysWhenThereIsNone) {
  logIn({"王芳", peer::kWangId, "2", {"class"}});
  auto page = openHome();
  http().hold("POST", kTilesTicketPath);
  // Called directly, without a tile or pop; withTicket raises the busy flag before asking for the
  // ticket.
  page->clickJfsc();
  ASSERT_TRUE(runUntil([&] { return http().waiting(kTilesTicketPath) == 1; }));
  EXPECT_TRUE(page->isLoading);
  page->clickJfsc();  // busy: dropped
  http().release("POST", kTilesTicketPath);
  settle();
  advance(1);
  auto browser = std::dynamic_pointer_cast<BrowserScreen>(nav->topViewController());
  ASSERT_TRUE(browser);
  // The ticket is appended as ?token=… to the configured portal address followed by the mall path.
  EXPECT_EQ(browser->url, peer().portalUrl() + "/jfmall/index.htm?token=T20001-1");
  EXPECT_EQ(browser->title(), "加载中...");
  EXPECT_FALSE(browser->cpId);
  EXPECT_FALSE(browser->appPage);
  // The dropped call sent no request of its own.
  EXPECT_EQ(http().requestCount(kTilesTicketPath), 1u);
  EXPECT_FALSE(page->isLoading);

  // Two ticket replies the check refuses, one of them carrying a ticket field; each must toast and
  // open no browser.
  for (const Json& refusal : {Json{{"result", "0"}, {"ticket", "x"}}, Json{{"result", 2}}}) {
    page = openHome();
    http().replyOnce("POST", kTilesTicketPath, peer::Reply::json(refusal));
    EXPECT_EQ(outcome(*page, 106012), std::string("toast ") + "获取token失败！");
    // This toast is on the page's own view, unlike the rights toasts on the key window, and uses
    // the long duration.
    EXPECT_EQ(test::toasts().back().on.lock(), page->view());
    EXPECT_DOUBLE_EQ(test::lastToastSeconds(), 3.0);
    EXPECT_FALSE(page->isLoading);
  }
}

TEST_F(TilesTest, ThePhotoQuestionSearchHoldsTheBusyFlagUntilTheLaunchEnds) {
  logIn({"张伟", peer::kZhangId, "3", {}});
  auto page = openHome();
  // The photo question search asks for a sign first, and holding that request keeps the launch
  // under way.
  http().hold("POST", "/api/getDudOzSign.htm");
  tapTile(*page, 106011);
  advance(1);
  ASSERT_TRUE(runUntil([&] { return http().waiting("/api/getDudOzSign.htm") == 1; }));
  EXPECT_TRUE(page->isLoading);
  page->clickPzdy();  // dropped
  http().release("POST", "/api/getDudOzSign.htm");
  // Busy comes down only in clickPzst's callback, once the launch has ended.
  ASSERT_TRUE(runUntil([&] { return !page->isLoading; }));
  settle();
  // The launch also took exactly one ticket.
  EXPECT_EQ(http().requestCount(kTilesTicketPath), 1u);
  const auto calls = kit->calls();
  // There are two kit calls: first one given the home page, then the photo search screen.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].home.lock(), page);
  EXPECT_EQ(calls[1].screen, platform::TutoringKit::Screen::PhotoSearch);
}

// --- partner chance ----------------------------------------------------------------------------

TEST_F(TilesTest, ThePartnerChanceIsRecordedOnceADay) {
  // Counts rows of the Zel table, where accepted chances are stored.
  auto records = [&] {
    return ObjectStore::shared().database().execAndGet("SELECT COUNT(*) FROM Zel").getInt64();
  };
  // A visitor sends nothing.
  logIn({"visitor", "", nullptr, {}});
  auto page = openHome();
  settle();
  // openHome's appearance tried a chance, but with no user nothing went out.
  EXPECT_EQ(http().requestCount(kTilesChancePath), 0u);

  // A stored teacher: a refusal is retried at the next appearance, then one record for the day.
  LoginedUser::saveLoginedUserToFile(*logIn({"王芳", peer::kWangId, "2", {"class"}}));
  // The chance is sent but refused, so it is not stored; today has no record and the next try
  // sends again.
  http().replyOnce("POST", kTilesChancePath, peer::Reply::json(Json{{"status", 500}}));
  page = openHome();
  settle();
  EXPECT_EQ(http().requestCount(kTilesChancePath), 1u);
  EXPECT_EQ(records(), 0);
  // The second try sends and, once accepted, stores today's record.
  page->addChance();
  settle();
  EXPECT_EQ(http().requestCount(kTilesChancePath), 2u);
  EXPECT_EQ(records(), 1);
  // Both this call and the appearance find today's record and send nothing.
  page->addChance();
  page = openHome();
  settle();
  EXPECT_EQ(http().requestCount(kTilesChancePath), 2u);
  const auto sent = http().lastRequest(kTilesChancePath);
  EXPECT_EQ(sent->param("params[userId]"), "20001");
  EXPECT_EQ(sent->param("params[roleType]"), "3");

  // The next local day sends again, at the next appearance.
  nav->popToRoot(false);
  // One day later by the clock, getNowDate gives another day, so the lookup finds no record and
  // the appearance sends.
  advance(24 * 3600);
  pushMainFrame();
  loop().poll();
  settle();
  EXPECT_EQ(http().requestCount(kTilesChancePath), 3u);
  EXPECT_EQ(records(), 2);
  // Today's record for user 20001 carries a uuid of 32 characters and type 1, as addChance sets
  // them.
  const auto today = ZelDao::findByCreationTime(std::string("20001"), DateUtils::getNowDate());
  ASSERT_TRUE(today.uuid);
  EXPECT_EQ(today.uuid->size(), 32u);
  EXPECT_EQ(today.type, 1);
}

}  // namespace
}  // namespace ql
