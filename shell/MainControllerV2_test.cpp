// The main tab frame: visitors and users, tab taps, the observers and the kick.
#include "shell/MainControllerV2.h"

#include <gtest/gtest.h>

#include "chat/ChatMsgViewController.h"
#include "foundation/BaseViewController.h"
#include "foundation/SecurityUtils.h"
#include "foundation/TavuAppUtils.h"
#include "msgclient/MsgClientMng.h"
#include "msgclient/MsgNotice.h"
#include "platform/http/HttpTransport.h"
#include "platform/keychain/Keychain.h"
#include "platform/ui/Alert.h"
#include "platform/ui/TestDriver.h"
#include "shell/ShellFixture.h"

namespace ql {
namespace {

// Launches the app per test and reads the frame only through its public accessors.
class MainFrameTest : public test::ShellFixture {
 protected:
  // Launched with the intro seen; the frame is on top once the splash is over.
  std::shared_ptr<MainControllerV2> start() {
    launchApp();
    // The added transition time lets the frame's push finish, so `topViewController` already
    // returns it.
    advance(2.0 + ui::kTransitionSeconds);
    auto frame = MainControllerV2::sharedMainController();
    EXPECT_EQ(AppDelegate::getNavController()->topViewController(), frame);
    return frame;
  }
  // Null when there is no right item or its custom view is not a button, so a boolean test means
  // "button shown".
  static std::shared_ptr<ui::Button> rightButton(MainControllerV2& f) {
    auto item = f.navigationItem().rightBarButtonItem();
    return item ? std::dynamic_pointer_cast<ui::Button>(item->customView) : nullptr;
  }
  static std::vector<std::string> itemTitles(MainControllerV2& f) {
    std::vector<std::string> out;
    // Titles in tab order. The selected tab's title is blank in every expectation, e.g. {"", "学习",
    // "活动", "我"} with tab 0 selected.
    for (const auto& vc : f.viewControllers()) out.push_back(vc->tabBarItem().title);
    return out;
  }
};

TEST_F(MainFrameTest, VisitorTabsTitlesAndTheLoginButton) {
  auto frame = start();
  EXPECT_FALSE(frame->isLogined());
  EXPECT_EQ(frame->navigationTitle(), "青萝学");
  EXPECT_TRUE(frame->navigationItem().hidesBackButton);
  EXPECT_EQ(itemTitles(*frame), (std::vector<std::string>{"", "学习", "活动", "我"}));
  // The selected item's insets {6, 0, -6, 0} shift its icon down by 6, into the blank title's
  // space.
  EXPECT_EQ(frame->viewControllers()[0]->tabBarItem().imageInsets, (ui::EdgeInsets{6, 0, -6, 0}));
  EXPECT_EQ(frame->viewControllers()[0]->tabBarItem().image, "icon_home");
  EXPECT_EQ(frame->viewControllers()[1]->tabBarItem().selectedImage, "icon_school-board_sel");
  auto login = rightButton(*frame);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->frame().size, (ui::Size{52, 30}));
  EXPECT_EQ(login->title(ui::ControlState::Normal), "登录");

  // Rows run in order on one frame, so each expects the state the previous one left. The tab-0 row
  // expects title "学习", kept from the row before it.
  struct Tap {
    size_t index;
    const char* title;
    bool button;
    std::vector<std::string> items;
  } taps[] = {
      {2, "活动", false, {"首页", "学习", "", "我"}},
      {1, "学习", false, {"首页", "", "活动", "我"}},
      {0, "学习", true, {"", "学习", "活动", "我"}},  // the home page sets its title itself
  };
  for (const auto& t : taps) {
    SCOPED_TRACE(t.index);
    // Asserted, so a refused tap stops the row before stale state is checked.
    ASSERT_TRUE(ui::driver::tapTab(frame, t.index));
    EXPECT_EQ(frame->currentIndex(), t.index);
    EXPECT_EQ(frame->navigationTitle(), t.title);
    EXPECT_EQ(rightButton(*frame) != nullptr, t.button);
    EXPECT_EQ(itemTitles(*frame), t.items);
    // Only the newly selected item is checked for the shifted insets.
    EXPECT_EQ(frame->viewControllers()[t.index]->tabBarItem().imageInsets,
              (ui::EdgeInsets{6, 0, -6, 0}));
  }
  // "我" asks a visitor to log in; the frame below keeps the tab.
  ASSERT_TRUE(ui::driver::tapTab(frame, 3));
  // The title and blank item of tab 3 stay although the login screen now covers the frame.
  EXPECT_EQ(frame->navigationTitle(), "我");
  EXPECT_EQ(itemTitles(*frame), (std::vector<std::string>{"首页", "学习", "活动", ""}));
  EXPECT_EQ(stackNames(), (std::vector<std::string>{"WelcomeViewController", "MainControllerV2",
                                                    "LoginViewController"}));
  // Popped without animation, so no clock advance is needed before selecting by code.
  AppDelegate::getNavController()->pop(false);
  // By code after tab 3: all four dressed again.
  frame->selectTabBar(0);
  // Selecting by code brings back all four titles and the login button. Tab 3's insets return to
  // zero.
  EXPECT_EQ(frame->selectedIndex(), 0u);
  EXPECT_EQ(itemTitles(*frame), (std::vector<std::string>{"", "学习", "活动", "我"}));
  EXPECT_EQ(frame->viewControllers()[3]->tabBarItem().imageInsets, ui::EdgeInsets{});
  EXPECT_TRUE(rightButton(*frame));
}

TEST_F(MainFrameTest, UsersAndExperienceAccounts) {
  auto frame = start();
  auto user = logIn();
  // The frame was built for a visitor. The button goes only when setup runs again with the
  // logged-in user.
  frame->setupMainController();
  EXPECT_TRUE(frame->isLogined());
  EXPECT_FALSE(rightButton(*frame));

  // An experience account after visitor use: the frame keeps the visitor's button for the home
  // page to take away; a fresh frame has none.
  LoginedUser::logout();
  // After logout, setup shows the visitor button again.
  frame->setupMainController();
  ASSERT_TRUE(rightButton(*frame));
  // These flags are strings "true", matching how the user model stores them.
  user->isExpUser = "true";
  user->autoLogin = "true";
  LoginedUser::setLoginedUser(user);
  frame->setupMainController();
  // The frame keeps it, and the logged-in home page on show then takes it away.
  EXPECT_FALSE(rightButton(*frame));
  // A frame that never showed the visitor button has none after setup for the experience account.
  auto fresh = MainControllerV2::make();
  fresh->setupMainController();
  EXPECT_FALSE(rightButton(*fresh));
}

TEST_F(MainFrameTest, ObserversComeAndGoWithTheFrame) {
  auto frame = start();
  auto& center = platform::NotificationCenter::defaultCenter();
  // Exactly one observer after start; the later checks compare against this.
  EXPECT_EQ(center.observerCount(MainControllerV2::kOpenAppNotification), 1u);
  auto nav = AppDelegate::getNavController();
  // Appearing again never doubles them.
  nav->push(std::make_shared<BaseViewController>(), false);
  nav->pop(false);
  EXPECT_EQ(center.observerCount(MainControllerV2::kOpenAppNotification), 1u);

  // The login screen from the button: a link meanwhile is lost.
  ASSERT_TRUE(ui::driver::tapBarItem(frame->navigationItem().rightBarButtonItem()));
  // Lets the login screen's push finish before observing is read.
  advance(ui::kTransitionSeconds);
  EXPECT_FALSE(frame->observing());
  // This payload, posted while the frame observes, leads to one camera notification; while it does
  // not observe, to none.
  const Json link = {{"module", "camera"}, {"openType", "openUrl"}};
  // The reference tracks posts as they arrive, so the later checks read the live count.
  auto& camera = countPosts(MainControllerV2::kCameraNotification);
  TavuAppUtils::postNotificationName(MainControllerV2::kOpenAppNotification, link);
  EXPECT_EQ(camera, 0u);
  // Popping the login screen brings the frame back, and with it the observer.
  nav->pop(false);
  EXPECT_TRUE(frame->observing());
  TavuAppUtils::postNotificationName(MainControllerV2::kOpenAppNotification, link);
  EXPECT_EQ(camera, 1u);
}

TEST_F(MainFrameTest, KickLogsOutAndShowsTheLoginScreen) {
  auto frame = start();
  auto user = logIn();
  user->password = "secret-1";
  user->loginPassword = "secret-2";
  // Saved to file so the kick's changes to the stored copy can be read back below.
  LoginedUser::setLoginedUserAndSaveToFile(user);
  push->setIds("push-user", "push-channel");
  auto nav = AppDelegate::getNavController();
  // The stack now holds three screens, the count the reason-0 check relies on.
  nav->push(std::make_shared<BaseViewController>(), false);

  // Reason 0 changes nothing.
  MsgNotice other;
  // Reason 0, given as an integer, leaves the stack at three and shows no alert.
  other.values = {{"extinfo", 0}};
  platform::postNotification(kQuitNotification, other);
  EXPECT_EQ(nav->viewControllers().size(), 3u);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());

  MsgNotice kick;
  kick.values = {{"extinfo", "1"}};
  // Reason "1", given as a string, collapses the stack to welcome, frame and login.
  platform::postNotification(kQuitNotification, kick);
  EXPECT_EQ(stackNames(), (std::vector<std::string>{"WelcomeViewController", "MainControllerV2",
                                                    "LoginViewController"}));
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  auto alert = ui::AlertView::top();
  EXPECT_EQ(alert->title, AppDelegate::kKickAlertTitle);
  EXPECT_EQ(alert->message, "");
  EXPECT_EQ(alert->buttons(), std::vector<std::string>{"确定"});
  // The tag is given as a literal here; the end-to-end test compares it with
  // `AppDelegate::kKickAlertTag` instead.
  EXPECT_EQ(alert->tag, 100);
  // The unbind request is asynchronous, so the test waits for exactly one.
  ASSERT_TRUE(runUntil([&] { return http().requestCount("/push/unBind.htm") == 1; }));
  auto stored = LoginedUser::getLoginedUserFromFile();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->autoLogin, "false");
  // `value_or("")` treats an absent password and an emptied one alike.
  EXPECT_EQ(stored->password.value_or(""), "");
  EXPECT_EQ(stored->loginPassword.value_or(""), "");
  EXPECT_FALSE(frame->observing());
  // A later open-app notification opens nothing until the frame shows again.
  auto& camera = countPosts(MainControllerV2::kCameraNotification);
  TavuAppUtils::postNotificationName(MainControllerV2::kOpenAppNotification,
                                     Json{{"module", "camera"}, {"openType", "openUrl"}});
  EXPECT_EQ(camera, 0u);
  // The only button, "确定", dismisses the alert and leaves none visible.
  EXPECT_TRUE(alert->press(0));
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(MainFrameTest, KickFromTheMessageServerEndToEnd) {
  auto frame = start();
  auto user = logIn();
  user->password = "secret-1";
  LoginedUser::setLoginedUserAndSaveToFile(user);
  push->setIds("push-user", "push-channel");
  auto& mng = MsgClientMng::sharedMsgClientMng();
  // With result 0 the local message server accepts the login, which uses the account id and the
  // MD5 hex digest of it.
  msgServer().setLoginResult(0);
  ASSERT_TRUE(mng.initByUserName(*user->accountId, SecurityUtils::md5HexDigest(*user->accountId)));
  // Waits until the session is ready, so the quit below reaches an established connection.
  ASSERT_TRUE(runUntil([&] { return msgServer().readyCount() == 1; }));
  AppDelegate::getNavController()->push(std::make_shared<ChatMsgViewController>(), false);
  // Taken as a baseline, so the check after the kick counts only the request the kick sends.
  const size_t unbinds = http().requestCount("/push/unBind.htm");

  // The message server sends quit reason 1 over the live connection; no notification is posted by
  // hand.
  msgServer().sendQuit(1);
  ASSERT_TRUE(runUntil([] { return !ui::AlertView::visibleAlerts().empty(); }));
  EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(ui::AlertView::top()->tag, AppDelegate::kKickAlertTag);
  EXPECT_EQ(stackNames(), (std::vector<std::string>{"WelcomeViewController", "MainControllerV2",
                                                    "LoginViewController"}));
  ASSERT_TRUE(runUntil([&] { return http().requestCount("/push/unBind.htm") == unbinds + 1; }));
  EXPECT_EQ(LoginedUser::getLoginedUserFromFile()->autoLogin, "false");
  EXPECT_EQ(LoginedUser::getLoginedUserFromFile()->password.value_or(""), "");
  // The connection stays down: no reconnection however long the clock runs.
  const size_t accepted = msgServer().acceptedCount();
  // Two minutes of clock plus a settle; an unchanged accepted count shows the client never
  // reconnected.
  advance(120);
  settle();
  EXPECT_EQ(msgServer().acceptedCount(), accepted);
  EXPECT_FALSE(frame->observing());
}

}  // namespace
}  // namespace ql
