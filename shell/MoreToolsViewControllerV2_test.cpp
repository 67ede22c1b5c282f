// The more-tools screen and the module dispatcher on the launched app against the local peer:
// tiles by duty, the grid's height, a tap opening its module once, the dispatch table by role,
// and the timetable entry with stored, fetched and failed classes.
#include "shell/MoreToolsViewControllerV2.h"

#include <gtest/gtest.h>

#include "album/ClassAlbumRootController.h"
#include "foundation/BrowserScreen.h"
#include "messages/compose/MessageEditViewController.h"
#include "messages/compose/SendBlessMsgView.h"
#include "platform/config/Config.h"
#include "platform/http/HttpTransport.h"
#include "platform/services/Analytics.h"
#include "platform/ui/TestDriver.h"
#include "shell/ShellFixture.h"
#include "timetable/CourseTableViewController.h"

namespace ql {
namespace {

class MoreToolsTest : public test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // Each test starts after launch and the splash, with the main frame on top.
    launchApp();
    advance(2.0 + ui::kTransitionSeconds);
  }
  static std::vector<std::string> ids(const LoginedUser& u) {
    std::vector<std::string> out;
    // Module ids in the order `modulesFor` returns them.
    for (const auto& m : MoreToolsViewControllerV2::modulesFor(&u)) out.push_back(m.moduleId);
    return out;
  }
  std::string topName() {
    // The top screen's name, compared with expected class names.
    return AppDelegate::getNavController()->topViewController()->screenName();
  }
};

TEST_F(MoreToolsTest, TilesFollowTheDutiesAndATapOpensItsModuleOnce) {
  // Each case fills role and duty strings on a bare `LoginedUser`. ownerType "2" yields teacher
  // lists and "3" the parent list.
  struct Case {
    const char* name;
    std::string ownerType, admin, grade, cls, course;
    std::vector<std::string> ids;
  } cases[] = {
      {"class-charge",
       "2",
       "false",
       "false",
       "true",
       "false",
       {"104006", "101001", "101005", "101004", "101010", "105007"}},
      {"grade head", "2", "false", "1", "false", "false", {"101001", "101004", "105007"}},
      {"administrator", "2", "true", "false", "false", "false", {"101001", "101004", "105007"}},
      {"course",
       "2",
       "false",
       "false",
       "false",
       "true",
       {"104006", "101005", "101004", "101010", "105007"}},
      {"parent", "3", "", "", "", "", {"102008", "102007", "102009", "101010", "105007"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoginedUser u;
    u.ownerType = c.ownerType;
    u.isSchoolAdmin = c.admin;
    u.isGradeChargeTeacher = c.grade;
    u.isClassChargeTeacher = c.cls;
    u.isCourseChargeTeacher = c.course;
    // Ids are compared in order, so a reordering in `modulesFor` fails here.
    EXPECT_EQ(ids(u), c.ids);
  }

  auto user = logIn();
  // Set before the screen is pushed, so `viewDidLoad` builds the class-charge list of six.
  user->isClassChargeTeacher = "true";
  auto s = std::make_shared<MoreToolsViewControllerV2>();
  AppDelegate::getNavController()->push(s, false);
  // Runs the pending load and layout so tiles and header exist before they are read.
  ui::View::runPendingPasses();
  EXPECT_EQ(s->header()->text, "教师办公");
  ASSERT_EQ(s->tiles().size(), 6u);
  const double SW = ui::Screen::bounds().width();
  // Six tiles make two rows: 79*2+8.
  EXPECT_EQ(s->grid()->frame().height(), 79.0 * 2 + 8);
  EXPECT_EQ(s->tiles()[4]->frame(), (ui::Rect{SW / 3, 79, SW / 3, 57}));
  EXPECT_EQ(s->tiles()[3]->nameLabel->text, "同事留言");
  // Tile 3 is 101004, which opens composer(1, 11).
  ASSERT_TRUE(ui::driver::tap(s->tiles()[3]));
  // If this tap got through, 101001 would open composer(2, 0). The messageType 11 check below
  // tells the two apart.
  ASSERT_TRUE(ui::driver::tap(s->tiles()[1]));  // ignored while the first opens
  // One second for the pop animation, then a transition for the composer's push.
  advance(1.0);
  advance(ui::kTransitionSeconds);
  auto composer = std::dynamic_pointer_cast<MessageEditViewController>(
      AppDelegate::getNavController()->topViewController());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->messageType, 11);
  // The flag is clear once the module has opened.
  EXPECT_FALSE(s->isLoading());
}

TEST_F(MoreToolsTest, TheDispatcherOpensByRoleAndGatesComposersAndExperienceAccounts) {
  struct Case {
    const char* id;
    std::string ownerType, exp;
    // An empty screen name means the top stays the base screen.
    const char* screen;  // "" = nothing opens
  } cases[] = {
      {"105007", "2", "false", "ContactViewController"},
      {"104006", "2", "false", "TeacherSayPage"},
      {"104006", "3", "false", "TeacherSay4Parent"},
      {"101002", "2", "false", "SendHomeworkController"},
      {"101002", "3", "false", ""},
      {"101003", "2", "false", "AchievementMsgViewController"},
      {"101001", "2", "false", "MessageEditViewController"},
      {"102008", "3", "false", "ScheduleRecordViewController"},
      {"102007", "3", "false", "ExamScoreViewController"},
      {"102009", "3", "false", "FeeServiceUserViewController"},
      {"102009", "3", "true", ""},
      {"999999", "2", "false", ""},
      {"", "2", "false", ""},
  };
  auto nav = AppDelegate::getNavController();
  const auto base = nav->topViewController();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.ownerType + " " + c.exp);
    // Each case logs in afresh with its role, then sets the experience flag before dispatching
    // through a new view.
    auto u = logIn(c.ownerType);
    u->isExpUser = c.exp;
    std::make_shared<ModuleView>()->enterModule(nav, c.id);
    advance(ui::kTransitionSeconds);
    EXPECT_EQ(nav->topViewController() == base ? "" : topName(), std::string(c.screen));
    // Returns to the base screen so the next case starts from the same top.
    nav->popTo(base, false);
  }
}

TEST_F(MoreToolsTest, TheTimetableEntryTakesStoredOrFetchedClasses) {
  auto nav = AppDelegate::getNavController();
  auto user = logIn();
  Clazz stored;
  stored.classId = "30101";
  // One stored class: the timetable opens at once with it, and nothing is fetched.
  user->chargeClass = {stored};
  std::make_shared<ModuleView>()->enterModule(nav, "101010");
  advance(ui::kTransitionSeconds);
  auto t = std::dynamic_pointer_cast<CourseTableViewController>(nav->topViewController());
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->isTeacher);
  EXPECT_EQ(t->classArray.size(), 1u);
  nav->pop(false);

  user->chargeClass.clear();
  std::make_shared<ModuleView>()->enterModule(nav, "101010");
  // The fetch replies asynchronously, so the test waits for the push.
  ASSERT_TRUE(runUntil(
      [&] { return nav->topViewController()->screenName() == "CourseTableViewController"; }));
  t = std::dynamic_pointer_cast<CourseTableViewController>(nav->topViewController());
  EXPECT_EQ(t->classArray.size(), 2u);  // the peer's two taught classes, not stored
  EXPECT_TRUE(user->chargeClass.empty());
  nav->pop(false);

  // A single failed reply. The timetable still opens, and the toast reports the failure.
  http().replyOnce("POST", "/clazz/getClassesByTeacherID.htm", peer::Reply::failure("忙"));
  std::make_shared<ModuleView>()->enterModule(nav, "101010");
  ASSERT_TRUE(runUntil(
      [&] { return nav->topViewController()->screenName() == "CourseTableViewController"; }));
  EXPECT_EQ(lastToast(), "获取班级信息失败！");
}

TEST_F(MoreToolsTest, TeachersDayOpensTheActivityWithATicketOrTheWishBoard) {
  auto nav = AppDelegate::getNavController();
  const auto base = nav->topViewController();
  // With nobody logged in nothing opens, and the dispatcher is not left busy.
  LoginedUser::setLoginedUser(nullptr);
  auto nobody = std::make_shared<ModuleView>();
  nobody->enterJsj(nav);
  EXPECT_FALSE(nobody->isLoading);
  nobody->enterClassAlbum(nav);
  EXPECT_FALSE(nobody->isLoading);
  EXPECT_EQ(nav->topViewController(), base);
  auto parent = logIn("3");
  parent->classId = "30101";
  std::make_shared<ModuleView>()->enterModule(nav, "105910");
  advance(ui::kTransitionSeconds);
  auto board = std::dynamic_pointer_cast<SendBlessMsgView>(nav->topViewController());
  ASSERT_TRUE(board);
  // A parent's board takes the class id as its group.
  EXPECT_EQ(board->groupId, "30101");
  nav->popTo(base, false);

  // A teacher. The expected ticket begins "T20001-", after the second argument.
  logIn("2", "20001");
  auto dispatcher = std::make_shared<ModuleView>();
  dispatcher->enterModule(nav, "105910");
  dispatcher->enterModule(nav, "105910");  // the guard holds while the ticket comes
  ASSERT_TRUE(runUntil([&] {
    return std::dynamic_pointer_cast<BrowserScreen>(nav->topViewController()) != nullptr;
  }));
  auto browser = std::dynamic_pointer_cast<BrowserScreen>(nav->topViewController());
  EXPECT_EQ(browser->title(), "教师节活动专区");
  // The page reads the token first.
  const std::string portal = platform::Config::shared().string(platform::Config::kPortal);
  // rfind at position 0 checks a prefix: the portal page, then the token.
  EXPECT_EQ(browser->url.rfind(portal + "/activityAreaMsg.htm?token=T20001-", 0), 0u)
      << browser->url;
  EXPECT_NE(browser->url.find("&accountId=a1000000000000000000000000000001"), std::string::npos)
      << browser->url;
  // One ticket request shows the second entry was turned away.
  EXPECT_EQ(http().requestCount("/qmr/api/createTicket.htm"), 1u);
  EXPECT_FALSE(dispatcher->isLoading);
  nav->popTo(base, false);

  // A refused ticket says the server's words, else the fallback; the dispatcher is free again.
  struct Refusal {
    Json reply;
    const char* toast;
  } refusals[] = {
      {Json{{"result", 0}, {"message", "票据失败"}}, "票据失败"},
      {Json{{"result", "1"}, {"ticket", "T"}}, "加载失败，请重试！"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.toast);
    // Each refusal is served once, to the next ticket request only.
    http().replyOnce("*", "/qmr/api/createTicket.htm", peer::Reply::json(r.reply));
    auto refused = std::make_shared<ModuleView>();
    refused->enterModule(nav, "105910");
    // Waits for the reply to be handled; nothing is pushed and the view is free again.
    ASSERT_TRUE(settle());
    EXPECT_EQ(lastToast(), r.toast);
    EXPECT_EQ(nav->topViewController(), base);
    EXPECT_FALSE(refused->isLoading);
  }
}

TEST_F(MoreToolsTest, TheAlbumEntryOpensOneClassOrTheChooser) {
  auto nav = AppDelegate::getNavController();
  const auto base = nav->topViewController();
  struct Case {
    const char* name;
    Json classes;  // null: a refused reply
    const char* screen;
    size_t kept;
  } cases[] = {
      {"one", Json::array({{{"classId", "30101"}, {"className", "三年级(1)班"}}}),
       "ClassAlbumRootController", 0},
      {"two", Json::array({{{"classId", "30101"}}, {{"classId", "30102"}}}),
       "ClassChooseViewController", 2},
      {"none", Json::array(), "ClassChooseViewController", 0},
      {"refused", nullptr, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Logging in again per case starts `chargeClass` empty, so every case fetches.
    auto user = logIn();
    http().replyOnce("POST", "/clazz/getClassesByTeacherID.htm",
                     c.classes.is_null() ? peer::Reply::failure("忙")
                                         : peer::Reply::success({{"classList", c.classes}}));
    std::make_shared<ModuleView>()->enterModule(nav, "105008");
    ASSERT_TRUE(settle());
    advance(ui::kTransitionSeconds);
    EXPECT_EQ(nav->topViewController() == base ? "" : topName(), std::string(c.screen));
    EXPECT_EQ(user->chargeClass.size(), c.kept);
    if (c.classes.is_null()) {
      EXPECT_EQ(lastToast(), "获取班级信息失败！");
    }
    nav->popTo(base, false);
  }
  // A stored list goes straight to the chooser; a parent opens the own class.
  auto teacher = logIn();
  Clazz stored;
  stored.classId = "30101";
  teacher->chargeClass = {stored, stored};
  // An unchanged request count proves the stored list was used without a fetch.
  const size_t asked = http().requestCount("/clazz/getClassesByTeacherID.htm");
  std::make_shared<ModuleView>()->enterModule(nav, "105008");
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(topName(), "ClassChooseViewController");
  EXPECT_EQ(http().requestCount("/clazz/getClassesByTeacherID.htm"), asked);
  nav->popTo(base, false);
  // A parent needs no fetch; the album opens on the stored class.
  auto parent = logIn("3");
  parent->classId = "30101";
  parent->className = "三年级(1)班";
  std::make_shared<ModuleView>()->enterModule(nav, "105008");
  advance(ui::kTransitionSeconds);
  auto album = std::dynamic_pointer_cast<ClassAlbumRootController>(nav->topViewController());
  ASSERT_TRUE(album);
  EXPECT_EQ(album->className, "三年级(1)班");
}

TEST_F(MoreToolsTest, PartnerModulesOpenTheirConfiguredPagesWithATicket) {
  auto nav = AppDelegate::getNavController();
  const auto base = nav->topViewController();
  const std::string peerBase = http().baseUrl();
  // Four entries: a direct url, a portal path, an app with a download site, and a name with no
  // address.
  platform::Config::shared().set(
      "partnerModules",
      Json{
          {"106000", {{"name", "同步学堂"}, {"url", peerBase + "/partner/index.html?x=%E4%B8%AD"}}},
          {"104004", {{"name", "合作服务"}, {"portalPath", "/partnerService.htm"}}},
          {"105001",
           {{"name", "辅导助手"},
            {"appScheme", "qingluofudao"},
            {"appPath", "open"},
            {"downloadSite", "http://download.example/"}}},
          {"106007", {{"name", "合作伙伴"}}}});
  auto user = logIn("2", "20001");
  user->isExpUser = "true";  // partners come before the experience gate
  std::make_shared<ModuleView>()->enterModule(nav, "106000");
  ASSERT_TRUE(runUntil([&] {
    return std::dynamic_pointer_cast<BrowserScreen>(nav->topViewController()) != nullptr;
  }));
  auto browser = std::dynamic_pointer_cast<BrowserScreen>(nav->topViewController());
  EXPECT_EQ(browser->title(), "同步学堂");
  // The configured escape reaches the browser once, the ticket after it.
  EXPECT_EQ(browser->url.rfind(peerBase + "/partner/index.html?x=%E4%B8%AD&token=T20001-", 0), 0u)
      << browser->url;
  // Exactly one analytics event, named by the module id.
  EXPECT_EQ(platform::Analytics::shared().namedEvents(), std::vector<std::string>{"106000"});
  nav->popTo(base, false);

  // Neither the portal-path module nor the address-less one asks for a ticket, so this count must
  // not move.
  const size_t tickets = http().requestCount("/qmr/api/createTicket.htm");
  std::make_shared<ModuleView>()->enterModule(nav, "104004");
  advance(ui::kTransitionSeconds);
  browser = std::dynamic_pointer_cast<BrowserScreen>(nav->topViewController());
  ASSERT_TRUE(browser);
  // The portal path is joined to the configured portal, which ends in "/qmr" here.
  EXPECT_NE(browser->url.find("/qmr/partnerService.htm"), std::string::npos);
  nav->popTo(base, false);
  std::make_shared<ModuleView>()->enterModule(nav, "106007");  // no address: nothing
  EXPECT_EQ(nav->topViewController(), base);
  EXPECT_EQ(http().requestCount("/qmr/api/createTicket.htm"), tickets);

  // The fake application's answer decides the path. True makes one call with the ticketed app
  // link; false adds a second call to the download site.
  for (bool opens : {true, false}) {
    application->openURLAnswer = opens;
    const size_t before = application->calls().size();
    std::make_shared<ModuleView>()->enterModule(nav, "105001");
    ASSERT_TRUE(runUntil([&] { return application->calls().size() > before; }));
    // Runs anything still queued before the calls are counted.
    loop().poll();
    const auto& calls = application->calls();
    EXPECT_EQ(calls[before].url.rfind("qingluofudao://open?token=T20001-", 0), 0u);
    if (!opens) {
      EXPECT_EQ(calls.back().url, "http://download.example/");
    }
    EXPECT_EQ(calls.size(), before + (opens ? 1 : 2));
  }
  // A refused ticket says the server's words and opens nothing.
  http().replyOnce("*", "/qmr/api/createTicket.htm",
                   peer::Reply::json(Json{{"result", 0}, {"message", "票据失败"}}));
  // A refused ticket for a url module toasts the server's message and pushes no browser.
  std::make_shared<ModuleView>()->enterModule(nav, "106000");
  ASSERT_TRUE(runUntil([&] { return lastToast() == "票据失败"; }));
  EXPECT_EQ(nav->topViewController(), base);
}

}  // namespace
}  // namespace ql
