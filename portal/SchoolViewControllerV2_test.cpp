// The home page on the app's stack, against the local peer and the store file: what it loads,
// starts and requests, the tile grids and badges, its observers, timers and ticker rows.
#include "portal/SchoolViewControllerV2.h"

#include <gtest/gtest.h>

#include "foundation/BrowserScreen.h"
#include "foundation/SecurityUtils.h"
#include "msgclient/MsgClientMng.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/device/Device.h"
#include "platform/http/HttpTransport.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Describe.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "portal/AsyncUtil.h"
#include "portal/ColumnTask.h"
#include "portal/home/JzgzCell.h"
#include "portal/home/MessageTopCell.h"
#include "portal/home/SchoolViewControllerLayout.h"
#include "shell/MainControllerV2.h"
#include "store/ColumnDao.h"
#include "store/LoginedUser.h"
#include "store/MsgListDao.h"
#include "testing/ScreenFixture.h"
#include "testpeer/ChatWire.h"
#include "testpeer/DemoSchool.h"

namespace ql {
namespace {

// Request paths the home page calls. Tests count or wait on logged HTTP requests to these paths
// with waitForRequests, requestCount and hold.
constexpr const char* kHomeBannerPath = "/column/getAppBannerAndInitPic.htm";
constexpr const char* kHomeAuditPath = "/act/getUnAuditCount.htm";

// One role case for the tile grids. logIn understands the duty names "class", "course", "admin"
// and "grade"; any other name, such as "none", sets no flag.
struct Role {
  const char* name;
  const char* ownerType;  // nullptr: no owner type
  std::vector<const char*> duties;
};

class HomePageTest : public test::PeerScreenFixture {
 protected:
  // A record held as the current user; duties are the record's "true" flags.
  static std::shared_ptr<LoginedUser> logIn(const std::string& accountId, const char* ownerType,
                                            const std::vector<const char*>& duties = {},
                                            bool autoLogin = true) {
    // Only the account id, owner type, duties and autoLogin vary. The rest is fixed, and
    // BannerRefreshAndAudience relies on region 430102 and grade 3 for the banners it expects.
    auto u = std::make_shared<LoginedUser>();
    u->accountId = accountId;
    u->userId = "20001";
    u->name = "王芳";
    if (ownerType) u->ownerType = ownerType;
    u->classId = "30101";
    u->regionId = "430102";
    u->schoolSection = "1";
    u->gradeNum = "3";
    u->autoLogin = autoLogin ? "true" : "false";
    // Each duty is copied into a std::string, so the == comparisons below compare text rather than
    // pointer values.
    for (const std::string duty : duties) {
      const LoginedUser::Text yes = "true";
      if (duty == "class") u->isClassChargeTeacher = yes;
      if (duty == "course") u->isCourseChargeTeacher = yes;
      if (duty == "admin") u->isSchoolAdmin = yes;
      if (duty == "grade") u->isGradeChargeTeacher = yes;
    }
    // When no "class" duty set it, the class-charge flag is written as "false". The course, admin
    // and grade flags are left as the new record had them.
    if (!u->isClassChargeTeacher) u->isClassChargeTeacher = "false";
    // Stored as the current user before returning, so a page built or shown after this call reads
    // this record.
    LoginedUser::setLoginedUser(u);
    return u;
  }
  static std::shared_ptr<LoginedUser> logInWang() {
    // Owner type "2" with class and course duties. The class duty is what makes the page send the
    // audit request and start the message connection in the tests that use this helper.
    return logIn(peer::kWangId, "2", {"class", "course"});
  }

  // The main frame on the stack with its home page shown.
  std::shared_ptr<SchoolViewControllerV2> openHome() {
    // Each call pushes a new main frame and replaces the previous pointer. One poll of the loop
    // lets the frame load its first view controller, which is taken as the home page.
    frame = pushMainFrame();
    loop().poll();
    auto page = std::dynamic_pointer_cast<SchoolViewControllerV2>(frame->viewControllers().at(0));
    EXPECT_TRUE(page && page->isViewLoaded());
    return page;
  }
  void TearDown() override {
    settle();
    // The shared client outlives the test: nothing of this one may reach the next.
    MsgClientMng::sharedMsgClientMng().disConnect();
    test::PeerScreenFixture::TearDown();
  }
  // The missing-types request is refused, so the built-in defaults stay.
  void quietColumns() { http().reply("POST", ColumnTask::kColumnsPath, peer::Reply::failure("x")); }
  // Only direct subviews of the root tagged kTileGridTag are searched, and MessageTopCell children
  // are collected in subview order. That order is what TileGridsFollowTheRole compares against.
  static std::vector<std::shared_ptr<MessageTopCell>> tiles(const SchoolViewControllerV2& page) {
    std::vector<std::shared_ptr<MessageTopCell>> out;
    for (const auto& grid : page.root()->subviews()) {
      if (grid->tag() != SchoolViewControllerV2::kTileGridTag) continue;
      for (const auto& v : grid->subviews()) {
        if (auto t = std::dynamic_pointer_cast<MessageTopCell>(v)) out.push_back(t);
      }
    }
    return out;
  }
  // The first tile whose moduleId matches is returned, or nullptr when no grid has that module.
  static std::shared_ptr<MessageTopCell> tile(const SchoolViewControllerV2& page,
                                              const std::string& id) {
    for (const auto& t : tiles(page)) {
      if (t->module.moduleId == id) return t;
    }
    return nullptr;
  }
  // The badge's text, or "hidden".
  static std::string badge(const SchoolViewControllerV2& page, const std::string& id) {
    auto t = tile(page, id);
    if (!t) return "no tile";
    return t->badge->isHidden() ? "hidden" : t->badge->currentTitle();
  }
  // The object defaults to an empty std::any, which the badge tests post as a payload with nothing
  // in it.
  static void post(const std::string& name, std::any object = {}) {
    platform::NotificationCenter::defaultCenter().post(name, std::move(object));
  }

  // Kept after openHome so later steps can rebuild its tabs, tap them or pop back to it.
  std::shared_ptr<MainControllerV2> frame;
};

// --- load ------------------------------------------------------------------------------------

TEST_F(HomePageTest, FirstLaunchShowsDefaultsRequestsMissingTypesAndBanners) {
  // With no column rows stored, the page starts from its built-in lists.
  auto page = openHome();
  // Before any banner reply there is one carousel item and one indicator page.
  EXPECT_EQ(page->carouselItemCount(), 1u);
  EXPECT_EQ(page->carouselPage()->numberOfPages, 1);
  const auto& columns = page->type2Colums();
  EXPECT_EQ(columns.at("1412").size(), 2u);
  EXPECT_EQ(columns.at("1412")[0].title, "第一课 沁园春 长沙");
  EXPECT_EQ(columns.at("1412")[1].clickedCount, 888);
  EXPECT_EQ(columns.at("1413").size(), 1u);
  EXPECT_EQ(columns.at("1416").size(), 1u);
  EXPECT_EQ(columns.at("1422").size(), 3u);
  EXPECT_TRUE(columns.at("1414").empty());
  EXPECT_TRUE(columns.at("1425").empty());
  // Each built-in item carries its own key as columnType; for example every item under "1412" has
  // columnType 1412.
  for (const auto& [type, list] : columns) {
    for (const auto& item : list) EXPECT_EQ(std::to_string(item.columnType), type);
  }
  // The need-load order puts 1416 before 1414, and the request below keeps exactly that order.
  EXPECT_EQ(page->type4NeedLoad(),
            (std::vector<std::string>{"1412", "1413", "1416", "1414", "1422", "1425"}));

  // Both the column request and the banner request go out while the page loads.
  ASSERT_TRUE(waitForRequests(ColumnTask::kColumnsPath, 1));
  ASSERT_TRUE(waitForRequests(kHomeBannerPath, 1));  // job 2 at the first appearance
  ASSERT_TRUE(settle());
  const auto asked = http().requestsTo(ColumnTask::kColumnsPath);
  ASSERT_EQ(asked.size(), 1u);
  // The parameter is the need-load list joined with commas, without sorting.
  EXPECT_EQ(asked[0].param("columnTypesStr"), "1412,1413,1416,1414,1422,1425");

  // The reply is stored under the visitors' account, 1414 by position; nothing is redrawn.
  const std::vector<std::string> types = {"1412", "1413", "1414", "1416", "1422", "1425"};
  // Each package is saved on its own in the background.
  ASSERT_TRUE(runUntil([&] {
    // Saves finish one package at a time, so the loop waits until all six types have at least one
    // stored row.
    for (const auto& [type, list] : ColumnDao::findColumnType2Columns(types)) {
      if (list.empty()) return false;
    }
    return true;
  }));
  auto stored = ColumnDao::findColumnType2Columns(types);
  for (const auto& [type, list] : stored) {
    SCOPED_TRACE(type);
    EXPECT_FALSE(list.empty());
    // With no user logged in, every stored row is filed under ColumnDao::kNobody.
    for (const auto& item : list) EXPECT_EQ(item.accountId, ColumnDao::kNobody);
  }
  // Stored 1414 rows take their index as orderNum: 0, 1, 2 and so on.
  for (size_t i = 0; i < stored["1414"].size(); ++i) {
    EXPECT_EQ(stored["1414"][i].orderNum, static_cast<int32_t>(i));
  }
  // The reply only reaches the store; the page's in-memory lists keep their built-in content.
  EXPECT_EQ(page->type2Colums().at("1412")[0].title, "第一课 沁园春 长沙");
  EXPECT_TRUE(page->type2Colums().at("1414").empty());

  // With every type stored, a new page asks for nothing.
  http().clearLog();
  frame->initTabBarItems();
  // A second page is built and must differ from the first. It reads all six types from the store,
  // so it sends no column request.
  auto second = openHome();
  ASSERT_NE(second, page);
  EXPECT_TRUE(second->type4NeedLoad().empty());
  EXPECT_FALSE(second->type2Colums().at("1414").empty());
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(ColumnTask::kColumnsPath), 0u);
}

TEST_F(HomePageTest, AReplyHeldAcrossALoginIsDropped) {
  // The column request is held open so the login can happen between sending and replying.
  http().hold("POST", ColumnTask::kColumnsPath);
  auto page = openHome();
  ASSERT_TRUE(runUntil([&] { return http().waiting(ColumnTask::kColumnsPath) == 1; }));
  logInWang();
  http().release("POST", ColumnTask::kColumnsPath);
  // Two settles and a poll give any save started by the released reply time to land before the
  // store is read.
  ASSERT_TRUE(settle());
  ASSERT_TRUE(settle());
  loop().poll();
  for (const auto& row : ColumnDao::findAllColumns()) {
    EXPECT_GE(row.columnType, 1409);  // banners and pictures of job 2 only
    EXPECT_LE(row.columnType, 1411);
  }
}

TEST_F(HomePageTest, UpdateColumnsTakesStoredListsAndDefaultsTheRest) {
  // The column request is refused, so the page keeps its built-in lists and only the rows saved
  // below are stored.
  quietColumns();
  auto page = openHome();
  ColumnItem topic;
  topic.columnId = "t1";
  topic.columnType = 1414;
  topic.title = "stored topic";
  ColumnItem advert = topic;
  advert.columnId = "ad1";
  advert.columnType = 1425;
  bool saved = false;
  // The batch save runs in the background and reports through the callback, so the test waits for
  // ok before refreshing.
  ColumnDao::addColumnItemBatch2({topic, advert}, [&](bool ok) { saved = ok; });
  ASSERT_TRUE(runUntil([&] { return saved; }));

  // The refresh notification makes the page re-read 1414 from the store. 1412 stays on its
  // built-in list, and 1425 stays empty even though an advert of that type is stored.
  post(AsyncUtil::kRefreshColumnList);
  EXPECT_EQ(page->type2Colums().at("1414").size(), 1u);
  EXPECT_EQ(page->type2Colums().at("1414")[0].title, "stored topic");
  EXPECT_TRUE(page->type2Colums().at("1425").empty());   // not re-read
  EXPECT_EQ(page->type2Colums().at("1412").size(), 2u);  // defaults

  // Once the stored 1414 rows are removed and committed, the next refresh falls back to the four
  // built-in 1414 items.
  ColumnDao::removeColumnItemByTypes({"1414"});
  BaseDao::commit();
  post(AsyncUtil::kRefreshColumnList);
  const auto& jrgz = page->type2Colums().at("1414");
  ASSERT_EQ(jrgz.size(), 4u);
  EXPECT_EQ(jrgz[0].title, "开学在即，如何从假期综合症中解救孩子");
  EXPECT_EQ(jrgz[3].columnId, "8A52DCBC52AB014F015306ADFDCB39CD");
}

TEST_F(HomePageTest, LoginStateAtLoadStartsTheConnectionAndTheEvent) {
  // The cases share one fixture in order. Only a record with autoLogin "true" connects to the
  // message server and reaches the collector.
  struct Case {
    const char* name;
    bool record, autoLogin;
  } cases[] = {
      {"visitor", false, false}, {"auto login off", true, false}, {"logged in", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The visitor case logs nobody in, so the page sees no record at all.
    if (c.record) logIn(peer::kWangId, "2", {"class"}, c.autoLogin);
    // The frame builds a new home page for the record of the moment.
    if (frame) frame->initTabBarItems();
    auto page = openHome();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(settle());
    const bool started = c.record && c.autoLogin;
    if (started) {
      ASSERT_TRUE(runUntil([&] { return msgServer().lastLogin().has_value(); }));
      EXPECT_EQ(msgServer().lastLogin()->name, peer::kWangId);
      // The login token is the md5 hex digest of the account id.
      EXPECT_EQ(msgServer().lastLogin()->token, SecurityUtils::md5HexDigest(peer::kWangId));
      ASSERT_TRUE(runUntil([&] { return peer().collector().requestCount() > 0; }));
    } else {
      EXPECT_FALSE(msgServer().lastLogin().has_value());
      EXPECT_EQ(peer().collector().requestCount(), 0u);
    }
    // The title label is checked in every case, whatever the login state.
    auto titleView = frame->navigationItem().titleView;
    ASSERT_TRUE(titleView && !titleView->subviews().empty());
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(titleView->subviews()[0])->text, "青萝学");
  }
}

TEST_F(HomePageTest, ALoggedInPageRemovesTheLoginButton) {
  // A visitor page leaves the frame's right bar button in place.
  openHome();
  ASSERT_TRUE(frame->navigationItem().rightBarButtonItem());  // a visitor keeps "登录"
  // A frame that still shows the button when a logged-in page appears.
  logInWang();
  // Rebuilding the tabs gives a page that sees the logged-in record. When it appears, it clears
  // that button from this frame's navigation item.
  frame->initTabBarItems();
  loop().poll();
  EXPECT_FALSE(frame->navigationItem().rightBarButtonItem());
}

// --- tiles -----------------------------------------------------------------------------------

TEST_F(HomePageTest, TileGridsFollowTheRole) {
  using A = MessageTopCell::Action;
  // ids lists the expected tiles in grid order, marked lists the tiles that carry a newMark, and
  // action is the action expected on every tile.
  struct Case {
    Role role;
    std::vector<std::string> ids;
    std::vector<std::string> marked;
    A action;
  } cases[] = {
      {{"visitor", nullptr, {}},
       {"104003", "105008", "104006", "101005", "102007", "102008", "101004", "101010", "104008",
        "105007"},
       {},
       A::NotLogined},
      {{"teacher without duty", "2", {}},
       {"104003", "104008", "105008", "104006", "106012", "105007"},
       {"106012"},
       A::Tools},
      {{"class-charge", "2", {"class"}},
       {"101002", "104003", "104008", "105008", "104006", "101001", "101005", "106012", "101010",
        "105007"},
       {"106012"},
       A::Tools},
      {{"course-charge", "2", {"course"}},
       {"101002", "104003", "104008", "105008", "104006", "101005", "106012", "101010", "105007"},
       {"106012"},
       A::Tools},
      {{"school admin", "2", {"admin"}},
       {"104003", "104008", "105008", "104006", "101001", "106012", "105007"},
       {"106012"},
       A::Tools},
      {{"grade-charge", "2", {"grade"}},
       {"104003", "104008", "105008", "104006", "101001", "106012", "105007"},
       {"106012"},
       A::Tools},
      {{"parent", "3", {}},
       {"104006", "104003", "104008", "105008", "102008", "102007", "102009", "101010", "105007",
        "106011"},
       {"106011"},
       A::Tools4},
      {{"student", "1", {}},
       {"104006", "104003", "104008", "105008", "102008", "102007", "102009", "101010", "105007",
        "106011"},
       {"106011"},
       A::Tools4},
      {{"no owner type", nullptr, {"none"}},
       {"104006", "104003", "104008", "105008", "102008", "102007", "102009", "101010", "105007",
        "106011"},
       {"106011"},
       A::Tools4},
  };
  // One page serves all cases. Each case clears the user, logs in unless the role has neither
  // owner type nor duties, and rebuilds the grid through viewWillAppear.
  quietColumns();
  auto page = openHome();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role.name);
    LoginedUser::forgetCurrent();
    if (c.role.ownerType || !c.role.duties.empty()) {
      // The "no owner type" role logs in with duty "none": a record with no owner type and no
      // flags set. Its grid matches the parent and student grids.
      logIn(peer::kLiId, c.role.ownerType, c.role.duties);
    }
    page->viewWillAppear(false);
    std::vector<std::string> ids, marked;
    for (const auto& t : tiles(*page)) {
      ids.push_back(t->module.moduleId);
      if (t->newMark) marked.push_back(t->module.moduleId);
      // A tile's tag is its moduleId read as an integer; for example "104003" gives tag 104003.
      EXPECT_EQ(t->tag(), std::stoi(t->module.moduleId));
      EXPECT_EQ(t->action, c.action);
      // The badge sits at subview index 1 of its tile and is labelled with the module id for
      // accessibility.
      EXPECT_EQ(t->subviews()[1], t->badge);
      EXPECT_TRUE(t->badge->isHidden());
      EXPECT_EQ(t->badge->accessibilityValue, t->module.moduleId);
    }
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(marked, c.marked);
    // Several appearances leave one grid.
    int grids = 0;
    for (const auto& v : page->root()->subviews()) grids += v->tag() == 333;
    EXPECT_EQ(grids, 1);
    // Each appearance is paired with a disappearance before the next role's case runs.
    page->viewWillDisappear(false);
  }
}

TEST_F(HomePageTest, TileFramesAtTwoScreenWidths) {
  for (double width : {375.0, 320.0}) {
    SCOPED_TRACE(width);
    // The screen width is set before the page is built, so the layout divides this width into five
    // columns.
    platform::Device::current().screenWidth = width;
    // A parent record gives the ten-tile layout.
    logIn(peer::kZhangId, "3");
    auto page = std::make_shared<SchoolViewControllerV2>();
    page->view();
    SchoolViewControllerLayout layout;
    layout.m_InitView(page, LoginedUser::getLoginedUser());
    // At width 375 a tile is 75 wide: tile 4 starts at x 300, and tile 5 wraps to the second row
    // at y 68. At width 320, w is 64.
    const double w = width / 5;
    EXPECT_EQ(layout.container->frame(), (ui::Rect{0, 95, width, 143}));
    ASSERT_EQ(layout.tiles.size(), 10u);
    EXPECT_EQ(layout.tiles[4]->frame(), (ui::Rect{4 * w, 0, w, 68}));
    EXPECT_EQ(layout.tiles[5]->frame(), (ui::Rect{0, 68, w, 68}));
    const auto& last = layout.tiles[9];  // 106011 with its mark
    // The icon is centred in the tile; at w 75 its x is (75-40)/2 = 17.5, and the mark sits 26
    // further right at 43.5.
    EXPECT_EQ(last->icon->frame(), (ui::Rect{(w - 40) / 2, 8, 40, 40}));
    EXPECT_EQ(last->nameLabel->frame(), (ui::Rect{0, 54, w, 12}));
    ASSERT_TRUE(last->newMark);
    EXPECT_EQ(last->newMark->frame(), (ui::Rect{(w - 40) / 2 + 26, -2, 26, 26}));
    ASSERT_TRUE(layout.unreadPoint);
    // The unread point is placed from the tile width; at w 75 it is at (68, 65), and at w 64 it is
    // at (57, 54).
    EXPECT_EQ(layout.unreadPoint->frame(), (ui::Rect{w - 7, w - 10, 5, 5}));
    EXPECT_TRUE(layout.unreadPoint->isHidden());
    EXPECT_EQ(layout.unreadPoint->superview(), layout.tiles[1]);  // 104003
  }
}

// --- badges ----------------------------------------------------------------------------------

TEST_F(HomePageTest, BadgeCounts) {
  quietColumns();
  logIn(peer::kZhangId, "3");
  auto page = openHome();
  // The tile width is taken from the screen bounds, matching the layout's five columns.
  const double w = ui::Screen::bounds().width() / 5;
  // Badge width grows with digit count: 14 for one digit, 20 for two, 26 for three. A count of -1
  // lowers the shown value by one, and reaching zero hides the badge.
  struct Step {
    const char* name;
    int count;
    const char* shown;  // nullptr: hidden
    double width;
  } steps[] = {
      {"one", 1, "1", 14},
      {"two digits", 12, "12", 20},
      {"three digits", 100, "100", 26},
      {"zero hides", 0, nullptr, 0},
      {"set 5", 5, "5", 14},
      {"one fewer", -1, "4", 14},
      {"set 1", 1, "1", 14},
      {"one fewer from 1", -1, nullptr, 0},
      {"one fewer on hidden", -1, nullptr, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    page->setUnreadPoint(s.count, "104008");
    auto t = tile(*page, "104008");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->badge->isHidden(), s.shown == nullptr);
    if (!s.shown) continue;
    EXPECT_EQ(t->badge->currentTitle(), s.shown);
    // The badge is centred on the icon's right edge. For w 75 and "12", x = 17.5 + 40 - 10 = 47.5.
    EXPECT_EQ(t->badge->frame(), (ui::Rect{(w - 40) / 2 + 40 - s.width / 2, 2, s.width, 14}));
  }
  // The whole view description is snapshotted, so setting a badge on a tile a parent lacks must
  // leave everything unchanged.
  const std::string before = ui::describe(page->root());
  page->setUnreadPoint(3, "101002");  // no such tile for a parent
  EXPECT_EQ(ui::describe(page->root()), before);
}

TEST_F(HomePageTest, PendingAuditEndToEnd) {
  logInWang();
  auto page = openHome();
  // A class-charge teacher's page sends the audit request, and the badge shows the peer's count.
  ASSERT_TRUE(waitForRequests(kHomeAuditPath, 1));
  ASSERT_TRUE(settle());
  const std::string count = badge(*page, "104008");
  ASSERT_NE(count, "hidden");
  const int peerCount = std::stoi(count);
  EXPECT_GT(peerCount, 0);

  // updateUnAuditCount lowers the shown count by one.
  post("updateUnAuditCount");
  EXPECT_EQ(badge(*page, "104008"), std::to_string(peerCount - 1));
  // The refresh notification accepts the count either as a numeric string or as a number.
  post("refresh_index_unaudit_count", Json{{"unAuditCount", "7"}});
  EXPECT_EQ(badge(*page, "104008"), "7");
  post("refresh_index_unaudit_count", Json{{"unAuditCount", 9}});
  EXPECT_EQ(badge(*page, "104008"), "9");
  // A non-numeric string, an array, a bare string, a negative count and an empty payload all leave
  // the badge at 9.
  for (const auto& bad :
       {std::any(Json{{"unAuditCount", "7; drop"}}), std::any(Json::array()),
        std::any(std::string("5")), std::any(Json{{"unAuditCount", -1}}), std::any()}) {
    post("refresh_index_unaudit_count", bad);
    EXPECT_EQ(badge(*page, "104008"), "9");
  }
}

TEST_F(HomePageTest, PendingAuditOnlyForClassChargeTeachers) {
  struct Case {
    const char* name;
    const char* ownerType;
    std::vector<const char*> duties;
    bool refused;
  } cases[] = {{"course teacher", "2", {"course"}, false},
               {"parent", "3", {}, false},
               {"refused", "2", {"class"}, true}};
  // The log is cleared in each case, so the request count belongs to that case alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    http().clearLog();
    // Only the first audit request is refused, and the badge stays hidden afterwards.
    if (c.refused) http().replyOnce("POST", kHomeAuditPath, peer::Reply::failure("x"));
    logIn(peer::kWangId, c.ownerType, c.duties);
    frame = pushMainFrame();
    frame->initTabBarItems();
    auto page = openHome();
    ASSERT_TRUE(settle());
    EXPECT_EQ(http().requestCount(kHomeAuditPath), c.refused ? 1u : 0u);
    EXPECT_EQ(badge(*page, "104008"), "hidden");
    if (c.refused) continue;
    // Without the class duty, even a pushed count leaves the badge hidden.
    post("refresh_index_unaudit_count", Json{{"unAuditCount", 3}});
    EXPECT_EQ(badge(*page, "104008"), "hidden");
  }
}

TEST_F(HomePageTest, ClassChatBadgeEndToEnd) {
  quietColumns();
  logInWang();
  auto page = openHome();
  // Waits until the page's message connection is ready before pushing.
  ASSERT_TRUE(runUntil([&] { return msgServer().readyCount() == 1; }));
  const Json& group = peer().school().data().at("groups").at(0);
  std::vector<std::string> members;
  for (const auto& m : group.at("members")) members.push_back(m.get<std::string>());
  // The demo school's first group is registered with the chat peer along with its members, so
  // group pushes are delivered.
  peer().msg().chat().putGroup(
      {group.value("groupId", ""), group.value("groupName", ""), "", members});
  auto push = [&](const std::string& id, int32_t toType) {
    peer::PushedMessage m;
    m.fromAccountId = peer::kLiId;
    m.toType = toType;
    // Group messages carry the group id and a hash of the member list; toType 1 sends a message to
    // the user alone.
    if (toType == peer::kToGroup) {
      m.groupId = group.value("groupId", "");
      m.memberHash = peer::memberHash(members);
    }
    m.content = "消息" + id;
    m.sendTimeMs = 1'773'100'800'000;
    m.msgId = id;
    m.toAccountId = peer::kWangId;
    msgServer().push(m);
  };
  // Two conversations: the class group (two messages) and one from a colleague.
  push("e3300000000000000000000000000001", peer::kToGroup);
  push("e3300000000000000000000000000002", peer::kToGroup);
  push("e3300000000000000000000000000003", 1);
  // The badge sums unread messages over both conversations: 2 + 1 = 3.
  ASSERT_TRUE(runUntil([&] { return badge(*page, "104003") == "3"; })) << badge(*page, "104003");

  // With every conversation gone the badge stays until the next appearance.
  for (const auto& row : MsgListDao::getMsgListsByAccountId(peer::kWangId)) {
    MsgListDao::removeMsgListByAccountId(peer::kWangId, row.toId);
  }
  BaseDao::commit();
  post("MsgToClientPDU_NOTICE");
  EXPECT_EQ(badge(*page, "104003"), "3");
  page->viewWillAppear(false);
  // The next appearance recounts from the store and hides the badge.
  EXPECT_EQ(badge(*page, "104003"), "hidden");
}

TEST_F(HomePageTest, AVisitorsTilesNeverShowABadge) {
  quietColumns();
  auto page = openHome();
  // All three badge notifications are posted, yet no tile of a visitor page may show a badge.
  post("MsgToClientPDU_NOTICE");
  post("updateUnAuditCount");
  post("refresh_index_unaudit_count", Json{{"unAuditCount", 3}});
  for (const auto& t : tiles(*page)) EXPECT_TRUE(t->badge->isHidden()) << t->module.moduleId;
}

// --- notifications, lifecycle, timers ---------------------------------------------------------

TEST_F(HomePageTest, ObserversFollowTheLoginAndThePage) {
  logInWang();
  auto page = openHome();
  ASSERT_TRUE(settle());
  auto& center = platform::NotificationCenter::defaultCenter();
  // Indices 0 to 3 depend on the login; indices 4 and 5 are observed whatever the login.
  const char* names[] = {"MsgToClientPDU_NOTICE", "refresh_index_unaudit_count",
                         "updateUnAuditCount",    "Show_Bottom_Advertisement",
                         "refresh_column_list",   "refresh_banner_list"};
  auto counts = [&] {
    std::vector<size_t> out;
    for (const char* n : names) out.push_back(center.observerCount(n));
    return out;
  };
  const auto before = counts();
  // Three full disappear/appear cycles must neither add nor drop observers.
  for (int i = 0; i < 3; ++i) {
    page->viewWillDisappear(false);
    page->viewDidDisappear(false);
    page->viewWillAppear(false);
  }
  EXPECT_EQ(counts(), before);  // one observer per name, whatever the appearances

  // After a logout the next appearance keeps only the two always-observed names.
  LoginedUser::forgetCurrent();
  page->viewWillAppear(false);
  auto after = counts();
  // After the logout the login-dependent names each lose exactly one observer, and the other two
  // keep their counts.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i] - 1) << names[i];
  for (size_t i = 4; i < 6; ++i) EXPECT_EQ(after[i], before[i]) << names[i];

  // A replaced page reacts to nothing.
  std::weak_ptr<SchoolViewControllerV2> old = page;
  frame->initTabBarItems();
  page.reset();
  loop().poll();
  EXPECT_TRUE(old.expired());
  EXPECT_EQ(counts()[4], before[4]);  // the new page's own
}

TEST_F(HomePageTest, BannerRefreshAndAudience) {
  // A parent record; logIn fixes region 430102 and grade 3, which choose the two banners expected
  // below.
  logIn(peer::kZhangId, "3");
  auto page = openHome();
  ASSERT_TRUE(waitForRequests(kHomeBannerPath, 1));
  ASSERT_TRUE(runUntil([&] { return page->banners().size() == 2; }));
  // A parent of grade 3 in 430102: the banner for everyone there and the one for 小三 parents.
  std::vector<std::string> ids;
  // value_or("") turns a banner without an id into an empty entry in the comparison.
  for (const auto& b : page->banners()) ids.push_back(b.columnId.value_or(""));
  EXPECT_EQ(ids, (std::vector<std::string>{"9006", "9007"}));
  EXPECT_EQ(page->carouselPage()->numberOfPages, 2);
  // The same banner reply also supplies the alert column.
  ASSERT_TRUE(page->alertColumn());
  EXPECT_EQ(page->alertColumn()->columnId, "9013");
}

TEST_F(HomePageTest, TimersRunOnlyWhileShown) {
  quietColumns();
  auto page = openHome();
  // After loading, the scroll timer runs every 4 seconds.
  ASSERT_TRUE(page->scrollTimer() && page->scrollTimer()->isValid());
  EXPECT_EQ(page->scrollTimer()->interval(), 4.0);
  EXPECT_FALSE(page->jrgzTimer());  // no ticker items

  // Moving to tab 2 clears the scroll timer, and returning to tab 0 makes a new one.
  ASSERT_TRUE(ui::driver::tapTab(frame, 2));
  EXPECT_FALSE(page->scrollTimer());
  ASSERT_TRUE(ui::driver::tapTab(frame, 0));
  auto first = page->scrollTimer();
  ASSERT_TRUE(first && first->isValid());
  // A second appearance without a disappearance invalidates the earlier timer and leaves one valid
  // timer.
  page->viewWillAppear(false);  // an appearance without a disappearance
  EXPECT_FALSE(first->isValid());
  EXPECT_TRUE(page->scrollTimer()->isValid());

  // The ticker block takes its list from the page's columns at each appearance.
  page->setType2Colums({{"1414", std::vector<ColumnItem>(2)}});
  page->viewWillAppear(false);
  EXPECT_FALSE(page->jrgzTimer());
  page->setType2Colums({{"1414", std::vector<ColumnItem>(3)}});
  page->viewWillAppear(false);
  auto ticker = page->jrgzTimer();
  ASSERT_TRUE(ticker && ticker->isValid());
  EXPECT_EQ(ticker->interval(), 5.0);
  page->viewWillAppear(false);
  // The block's build replaces the timer: one runs, never two.
  ASSERT_TRUE(page->jrgzTimer() && page->jrgzTimer()->isValid());
  EXPECT_FALSE(ticker->isValid());

  // Analytics and the deck at each appearance and disappearance.
  platform::Analytics::shared().clear();
  ASSERT_TRUE(ui::driver::tapTab(frame, 1));
  ASSERT_TRUE(ui::driver::tapTab(frame, 0));
  EXPECT_EQ(platform::Analytics::shared().pageEvents(),
            (std::vector<platform::Analytics::PageEvent>{{false, "首页"}, {true, "首页"}}));
}

// --- ticker rows -----------------------------------------------------------------------------

TEST_F(HomePageTest, TickerRowsAndTaps) {
  quietColumns();
  auto page = openHome();
  // Four rows: a plain one, one with a cpId, one with no content, and one whose id holds path
  // characters.
  ColumnItem plain, partner, blank, slashed;
  plain.title = "first";
  plain.columnId = "8A52";
  plain.content = "column/1";
  partner = plain;
  partner.columnId = "8A53";
  partner.cpId = "cp9";
  blank.title = "no content";
  slashed = plain;
  slashed.columnId = "../x/y?z#w";
  // jrgzArray feeds the table's rows directly.
  page->jrgzArray = std::vector<ColumnItem>{plain, partner, blank, slashed};
  // The same list for the ticker block, which takes it again at each appearance.
  page->setType2Colums({{"1414", *page->jrgzArray}});

  // A table built here, with the page as data source and delegate, so row counts, heights and
  // cells come from the page's own methods.
  auto table = std::make_shared<ui::TableView>(ui::Rect{0, 0, 320, 200});
  table->setDataSource(page);
  table->setTableDelegate(page);
  page->root()->addSubview(table);
  table->reloadData();
  ASSERT_EQ(table->numberOfRows(0), 4);
  EXPECT_EQ(page->heightForRow(*table, {0, 0}), 26);
  // Rows without a cpId show "[最新]", and the row with a cpId shows "[必读]".
  const char* signs[] = {"[最新]", "[必读]", "[最新]"};
  for (int row = 0; row < 3; ++row) {
    auto cell = std::dynamic_pointer_cast<JzgzCell>(page->cellForRow(*table, {0, row}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->sign->text, signs[row]);
  }
  // Row 9 lies beyond the four items, yet it still yields a cell, with an empty title.
  auto past = std::dynamic_pointer_cast<JzgzCell>(page->cellForRow(*table, {0, 9}));
  ASSERT_TRUE(past);
  EXPECT_EQ(past->title->text, "");

  const std::string portal = platform::Config::shared().string("portal");
  // The column id is percent-encoded into the file name: /, ? and # become %2F, %3F and %23, and
  // the dots stay.
  EXPECT_EQ(SchoolViewControllerV2::tickerAddress(slashed),
            portal + "/html/jrgz/..%2Fx%2Fy%3Fz%23w.html");

  // No content: nothing opens.
  const size_t depth = nav->viewControllers().size();
  ASSERT_TRUE(ui::driver::selectRow(table, {0, 2}));
  EXPECT_EQ(nav->viewControllers().size(), depth);
  // A visitor gets the login screen.
  ASSERT_TRUE(ui::driver::selectRow(table, {0, 0}));
  // advance(1) lets the delayed push reach the navigation stack before the top screen is checked.
  advance(1);
  EXPECT_EQ(nav->topViewController()->screenName(), "LoginViewController");
  nav->popTo(frame, false);

  // A logged-in user gets the page, then the page view reaches the peer.
  logIn(peer::kZhangId, "3");
  // Each tap opens the row's address in a browser screen. Only the cpId row also passes cpId "cp9"
  // and appPage "index".
  struct Tap {
    int row;
    std::string url;
    std::optional<std::string> cpId, appPage;
  } taps[] = {{0, portal + "/html/jrgz/8A52.html", std::nullopt, std::nullopt},
              {1, portal + "/html/jrgz/8A53.html", "cp9", "index"}};
  for (const auto& t : taps) {
    SCOPED_TRACE(t.row);
    // The count is taken before the tap, so the wait below expects exactly one more upload.
    const size_t sent = http().requestCount("/api/uploadModuleMining.htm");
    ASSERT_TRUE(ui::driver::selectRow(table, {0, t.row}));
    advance(1);
    auto browser = std::dynamic_pointer_cast<BrowserScreen>(nav->topViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->url, t.url);
    EXPECT_EQ(browser->cpId, t.cpId);
    EXPECT_EQ(browser->appPage, t.appPage);
    ASSERT_TRUE(waitForRequests("/api/uploadModuleMining.htm", sent + 1));
    const Json views = Json::parse(
        http().lastRequest("/api/uploadModuleMining.htm")->param("mListStr").value_or("[]"));
    // The page view is reported under module 110014 as the first entry of mListStr.
    EXPECT_EQ(views.at(0).value("moduleId", ""), "110014");
    // Popping back to the frame returns the stack to the same depth for the next tap.
    nav->popTo(frame, false);
  }
}

}  // namespace
}  // namespace ql
