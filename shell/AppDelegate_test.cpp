// The start-up: the launch order against recording services, the hooks, the window stack, the
// network flag, tapped pushes, local notifications, opened links and the lifecycle events.
#include "shell/AppDelegate.h"

#include <gtest/gtest.h>

#include "foundation/BaseViewController.h"
#include "foundation/CompatibilityUtil.h"
#include "foundation/NetworkState.h"
#include "msgclient/MsgClientMng.h"
#include "platform/device/Device.h"
#include "platform/http/HttpTransport.h"
#include "platform/net/Reachability.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/Analytics.h"
#include "platform/services/PropertyList.h"
#include "platform/services/ShareKit.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Window.h"
#include "shell/ShellFixture.h"
#include "shell/WelcomeViewController.h"
#include "testing/InstalledFake.h"

namespace ql {
namespace {

namespace fs = std::filesystem;
using platform::CallJournal;

// A shell fixture with a private bundle. Every entry of the real bundle except PushConfig.plist is
// linked into it, so each case decides whether the push settings file exists and what it holds.
// TearDown restores the previous bundle.
class AppDelegateTest : public test::ShellFixture {
 protected:
  void SetUp() override {
    test::ShellFixture::SetUp();
    // A bundle of the test's own, so each case says what PushConfig.plist holds.
    bundle_ = sandboxRoot() / "bundle";
    fs::create_directories(bundle_);
    for (const auto& entry : fs::directory_iterator(platform::Sandbox::current().bundle())) {
      if (entry.path().filename() != "PushConfig.plist") {
        // Symlinks keep every other resource identical to the real bundle's.
        fs::create_symlink(entry.path(), bundle_ / entry.path().filename());
      }
    }
    oldBundle_ = platform::Sandbox::current().bundle();
    platform::Sandbox::current().setBundle(bundle_);
  }
  void TearDown() override {
    platform::Sandbox::current().setBundle(oldBundle_);
    test::ShellFixture::TearDown();
  }
  void writePushConfig(const Json& values) {
    ASSERT_TRUE(platform::PropertyList::write(bundle_ / "PushConfig.plist", values));
  }
  fs::path bundle_, oldBundle_;
  // The launch registers the app with the share kit; this one records it.
  test::InstalledFake<platform::ShareKit, platform::RecordingShareKit> shareKit_;
};

// The journal at return lists only the recorded services, in launch order. The 7 in the permission
// entry is Badge|Sound|Alert.
TEST_F(AppDelegateTest, LaunchRunsItsStepsInOrderAndTheJobsAfterIt) {
  writePushConfig({{"API_KEY", "k-123"}, {"PRODUCTION_MODE", true}, {"DEBUG", true}});
  // 9.3.5 is at least 8.0, so the newer registerUserNotificationSettings call is expected.
  platform::Device::current().systemVersion = "9.3.5";
  auto& opened = countPosts(MainControllerV2::kOpenAppNotification);
  const Json payload = {{"pushType", "HOMEWORK"}, {"aps", {{"alert", "作业"}}}};
  ASSERT_TRUE(launchApp({{platform::Application::kLaunchOptionsRemoteNotificationKey, payload}}));
  const std::vector<std::string> atReturn = CallJournal::entries();
  EXPECT_EQ(atReturn,
            (std::vector<std::string>{"versionChecker.configure", "analytics.start",
                                      "analytics.version", "analytics.background", "share.register",
                                      "application.registerUserNotificationSettings 7",
                                      "push.registerChannel", "push.handleNotification"}));
  // What the steps left: light status bar, the flag, the store, the stack, the badge, the kick
  // observer.
  EXPECT_EQ(ui::StatusBar::shared().style(), ui::StatusBarStyle::LightContent);
  EXPECT_TRUE(NetworkState::networkEnabled());
  EXPECT_TRUE(ObjectStore::shared().isOpen());
  EXPECT_EQ(stackNames(), std::vector<std::string>{"WelcomeViewController"});
  EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), 0);
  EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount("TAVUUserQuitNotification"),
            1u);
  // The first push call is registerChannel carrying the file's values; the second passes on the
  // launch payload unchanged.
  const auto calls = push->calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].detail["apiKey"], "k-123");
  EXPECT_EQ(calls[0].detail["productionMode"], true);
  EXPECT_EQ(calls[0].detail["debug"], true);
  EXPECT_EQ(calls[1].detail, payload);
  const auto& start = platform::Analytics::shared().started();
  ASSERT_TRUE(start);
  EXPECT_EQ(start->reportPolicy, 1);
  EXPECT_EQ(start->channelId, "Web");
  EXPECT_EQ(start->appVersion, "3.1.2");
  EXPECT_TRUE(start->backgroundTaskEnabled);
  EXPECT_EQ(start->appKey.size(), 24u);
  // Jobs 4 and 7 are only requested during the launch. One poll of the loop runs them in the order
  // they were requested.
  EXPECT_TRUE(jobs.empty());  // requested, not run
  loop().poll();
  EXPECT_EQ(jobs, (std::vector<int>{4, 7}));
  // A cold start from a push: the push service got it, the frame gets nothing, then or later.
  advance(3);
  EXPECT_EQ(opened, 0u);
}

// Cases around the version threshold: exactly "8.0" takes the new call, "7.1.2" the old one, and
// the non-numeric "beta" the old one too. An empty dictionary and a missing file both give the
// defaults.
TEST_F(AppDelegateTest, PermissionByVersionAndPushSettingsByFile) {
  struct Case {
    const char* version;
    std::optional<Json> config;  // none: no file
    const char* permission;
    std::string key;
    bool production, debug;
  } cases[] = {
      {"8.0", Json{{"API_KEY", "k"}, {"PRODUCTION_MODE", true}, {"DEBUG", false}},
       "application.registerUserNotificationSettings 7", "k", true, false},
      {"7.1.2", Json::object(), "application.registerForRemoteNotificationTypes 7", "", false,
       false},
      {"beta", std::nullopt, "application.registerForRemoteNotificationTypes 7", "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    // Removed first so that the previous case's file never carries over into a case without one.
    fs::remove(bundle_ / "PushConfig.plist");
    if (c.config) writePushConfig(*c.config);
    platform::Device::current().systemVersion = c.version;
    CallJournal::clear();
    // The size before the launch is the index of this launch's registerChannel call, which is the
    // first push call it makes.
    auto before = push->calls().size();
    AppDelegate::shared()->didFinishLaunchingWithOptions(Json::object());
    const auto entries = CallJournal::entries();
    EXPECT_NE(std::find(entries.begin(), entries.end(), c.permission), entries.end());
    const auto calls = push->calls();
    ASSERT_GT(calls.size(), before);
    EXPECT_EQ(calls[before].detail["apiKey"], c.key);
    EXPECT_EQ(calls[before].detail["productionMode"], c.production);
    EXPECT_EQ(calls[before].detail["debug"], c.debug);
  }
  // A damaged file reads as absent values.
  ASSERT_TRUE(platform::writeFileAtomically(bundle_ / "PushConfig.plist", "<plist><dict><key>"));
  EXPECT_EQ(AppDelegate::readPushConfig().apiKey, "");
}

TEST_F(AppDelegateTest, NetworkFlagFollowsReachability) {
  // Lowered first, so finding it true after the launch proves checkNetworkInfo raised it, and that
  // no report did.
  NetworkState::setNetworkEnabled(false);
  auto& changes = countPosts(AppDelegate::kNetworkChangedNotification);
  launchApp();
  EXPECT_TRUE(NetworkState::networkEnabled());  // before the first report
  EXPECT_EQ(changes, 0u);
  struct Step {
    platform::NetworkStatus status;
    bool flag;
  } steps[] = {{platform::NetworkStatus::ReachableViaWWAN, true},
               {platform::NetworkStatus::NotReachable, false},
               {platform::NetworkStatus::ReachableViaWiFi, true},
               {platform::NetworkStatus::NotReachable, false}};
  // Each report posts exactly one change notification, so the running count grows by one per step.
  size_t expected = 0;
  for (const auto& s : steps) {
    platform::Reachability::shared().setStatus(s.status);
    EXPECT_EQ(NetworkState::networkEnabled(), s.flag);
    EXPECT_EQ(changes, ++expected);
  }
}

// The deck's defaults: no left panel, a side width of 85, no shadow, and disabled until a screen
// enables it. Enabling the deck turns its gestures on.
TEST_F(AppDelegateTest, WindowStackAroundTheWelcomeScreen) {
  launchApp();
  auto nav = AppDelegate::getNavController();
  auto deck = AppDelegate::getDeckController();
  EXPECT_EQ(nav->viewControllers().front(), AppDelegate::shared()->welcomeViewController());
  EXPECT_EQ(deck->center(), nav);
  EXPECT_EQ(AppDelegate::window()->rootViewController(), deck);
  EXPECT_TRUE(AppDelegate::window()->isKeyWindow());
  EXPECT_EQ(AppDelegate::window()->backgroundColor(), ui::Color::white());
  EXPECT_EQ(deck->left(), nullptr);
  EXPECT_EQ(deck->sideWidth, 85);
  EXPECT_FALSE(deck->shadow);
  EXPECT_FALSE(deck->isEnabled());
  deck->setEnabled(true);
  EXPECT_TRUE(deck->gesturesEnabled);
  auto strip = ui::View::make();
  deck->setPanningView(strip);
  EXPECT_EQ(deck->panningView, strip);
  deck->setEnabled(false);
  EXPECT_FALSE(deck->gesturesEnabled);
  // Without a panel, toggling opens nothing and the centre keeps its touches.
  deck->toggleLeftView();
  EXPECT_FALSE(deck->isOpen());

  // Pushing and then popping to root leaves only the welcome screen, which stays the stack's root.
  nav->push(MainControllerV2::sharedMainController(), false);
  nav->push(std::make_shared<BaseViewController>(), false);
  nav->popToRoot(false);
  EXPECT_EQ(stackNames(), std::vector<std::string>{"WelcomeViewController"});
  // A second launch call builds nothing new.
  AppDelegate::shared()->initWelcomeWindow();
  EXPECT_EQ(AppDelegate::getNavController(), nav);
}

TEST_F(AppDelegateTest, HooksReachTheirTargets) {
  launchApp();
  // The poll runs the launch's jobs 4 and 7, so the clear leaves the list empty for this test's
  // own job.
  loop().poll();
  jobs.clear();
  auto& hooks = AppHooks::shared();
  // Each member reaches its target, not its logging default.
  hooks.perform(5);
  loop().poll();
  EXPECT_EQ(jobs, std::vector<int>{5});

  // The kick-flag and push-binding members are wired through installMsgClientHooks. Their effects
  // show on the message client manager and in the recorded HTTP requests.
  hooks.setKickSelf(false);
  EXPECT_FALSE(MsgClientMng::sharedMsgClientMng().isKickSelf());
  hooks.setKickSelf(true);
  EXPECT_TRUE(MsgClientMng::sharedMsgClientMng().isKickSelf());

  logIn();
  push->setIds("pu", "pc");
  settle();
  // Counted first because logging in may already have bound once; the hook must add exactly one
  // more request.
  const size_t binds = http().requestCount("/push/bind.htm");
  hooks.bindPushInfo();
  ASSERT_TRUE(runUntil([&] { return http().requestCount("/push/bind.htm") == binds + 1; }));
  hooks.unBindPushInfo();
  ASSERT_TRUE(runUntil([&] { return http().requestCount("/push/unBind.htm") == 1; }));
  EXPECT_TRUE(hooks.disConnect ? true : false);
  hooks.disConnect();

  int filled = 0;
  // For an unknown id, the callback fires once, after a single account query.
  hooks.cacheIfNotExistUser("a1000000000000000000000000000003", [&] { ++filled; });
  ASSERT_TRUE(runUntil([&] { return filled == 1; }));
  EXPECT_EQ(http().requestCount("/android/queryAccounts.htm"), 1u);

  // Opens the login screen above the main frame pushed on top of the welcome screen.
  hooks.showLoginAfterPasswordChange();
  EXPECT_EQ(stackNames(), (std::vector<std::string>{"WelcomeViewController", "MainControllerV2",
                                                    "LoginViewController"}));
  auto top = AppDelegate::getNavController()->topViewController();
  EXPECT_EQ(hooks.currentViewController(), CompatibilityUtil::getCurrentViewController());
  EXPECT_TRUE(hooks.currentViewController());
  // With the login screen as host, its navigation controller receives the browser. After the
  // transition the stack holds four controllers.
  hooks.pushBrowserController(top, "http://127.0.0.1:1/page.htm");
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(AppDelegate::getNavController()->viewControllers().size(), 4u);
}

TEST_F(AppDelegateTest, TappedPushesAndLocalNotificationsByState) {
  launchApp();
  auto& posted = payloads(MainControllerV2::kOpenAppNotification);
  using S = platform::ApplicationState;
  const Json payload = {{"pushType", "WECHAT"}, {"x", 1}};
  // Active is skipped, while Inactive and Background each post with openType added. The push
  // service still receives all three payloads.
  for (S state : {S::Active, S::Inactive, S::Background}) {
    application->setApplicationState(state);
    application->receiveRemoteNotification(payload);
  }
  ASSERT_EQ(posted.size(), 2u);
  Json expected = payload;
  expected["openType"] = "push";
  EXPECT_EQ(posted[0], expected);
  EXPECT_EQ(posted[1], expected);
  EXPECT_EQ(push->calls().back().operation, "handleNotification");

  posted.clear();
  // Here only Background is skipped, so Active and Inactive post the fixed WECHAT payload even
  // though the notification is empty.
  for (S state : {S::Active, S::Inactive, S::Background}) {
    application->setApplicationState(state);
    application->receiveLocalNotification({});
  }
  const Json local = {{"pushType", "WECHAT"}, {"openType", "push"}};
  EXPECT_EQ(posted, (std::vector<Json>{local, local}));
}

TEST_F(AppDelegateTest, OpenedLinksBecomeOpenAppNotifications) {
  launchApp();
  auto& posted = payloads(MainControllerV2::kOpenAppNotification);
  auto& finished = payloads("TavuFinishRegisterNotification");
  logIn();
  struct Case {
    const char* url;
    Json expected;
  } cases[] = {
      {"qingluo://open?module=camera&a=1&b",
       {{"module", "camera"}, {"a", "1"}, {"openType", "openUrl"}}},
      {"qingluo://open?module=a&module=b", {{"module", "b"}, {"openType", "openUrl"}}},
      {"qingluo://open?module=share&content=%E4%BD%A0+x",
       {{"module", "share"}, {"content", "%E4%BD%A0+x"}, {"openType", "openUrl"}}},
      {"qingluo://open?x=1?y=2", {{"x", "1?y=2"}, {"openType", "openUrl"}}},
      {"qingluo://open", {{"openType", "openUrl"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    posted.clear();
    EXPECT_TRUE(application->openURLFrom(c.url, "cn.example.browser"));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], c.expected);
  }
  // closeRegister for users and visitors alike.
  posted.clear();
  application->openURLFrom("qingluo://open?module=closeRegister&k=v", "");
  LoginedUser::logout();
  application->openURLFrom("qingluo://open?module=closeRegister&k=v", "");
  EXPECT_TRUE(posted.empty());
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_EQ(finished[1], (Json{{"module", "closeRegister"}, {"k", "v"}}));

  // The weibo client's links go to the share kit with their source.
  EXPECT_FALSE(application->openURLFrom("wb123://response?x=1", "com.sina.weibo", Json{{"a", 1}}));
  ASSERT_FALSE(shareKit_->returnLinks().empty());
  EXPECT_EQ(shareKit_->returnLinks().back().sourceApplication, "com.sina.weibo");
  EXPECT_TRUE(shareKit_->returnLinks().back().withAnnotation);
  shareKit_->returnLinkAnswer = true;
  EXPECT_TRUE(application->handleOpenURL("wx123://pay"));

  // A visitor's link without a module shows the login screen above the frame.
  posted.clear();
  // With the user logged out, a link without a module opens the login screen above the main frame
  // instead of posting anything.
  application->openURLFrom("qingluo://open?a=1", "");
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(stackNames(), (std::vector<std::string>{"WelcomeViewController", "MainControllerV2",
                                                    "LoginViewController"}));
}

// Each lifecycle event posts its notices in the delegate's order before the call returns.
// Terminate also closes the object store.
TEST_F(AppDelegateTest, LifecycleEventsInOrder) {
  launchApp();
  std::vector<std::string> seen;
  std::vector<platform::ObserverToken> tokens;
  for (const char* name : {"endRecord", "finishRecordVideo", "modifyExCpUsage",
                           "MPMoviePlayerPlaybackDidFinishNotification",
                           "TAVUBecomeActiveNotification", "Show_Bottom_Advertisement"}) {
    tokens.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        name, [&seen, name](const platform::Notification&) { seen.push_back(name); }));
  }
  application->enterBackground();
  EXPECT_EQ(seen, (std::vector<std::string>{"endRecord", "finishRecordVideo", "modifyExCpUsage",
                                            "MPMoviePlayerPlaybackDidFinishNotification"}));
  seen.clear();
  application->becomeActive();
  EXPECT_EQ(seen, (std::vector<std::string>{"TAVUBecomeActiveNotification",
                                            "Show_Bottom_Advertisement"}));
  seen.clear();
  application->terminate();
  EXPECT_EQ(seen, std::vector<std::string>{"modifyExCpUsage"});
  EXPECT_FALSE(ObjectStore::shared().isOpen());
}

// Only the path back from the background runs the hook. The due check counts once, and the five
// jobs run in order after one poll.
TEST_F(AppDelegateTest, ForegroundHookRunsTheJobsOnlyFromTheBackground) {
  launchApp();
  loop().poll();
  jobs.clear();
  application->enterBackground();
  application->enterForeground();
  EXPECT_TRUE(jobs.empty());  // posted, not run
  EXPECT_EQ(checker->dueChecks, 1);
  loop().poll();
  EXPECT_EQ(jobs, (std::vector<int>{3, 7, 4, 2, 6}));
  jobs.clear();
  // Not from the background: nothing.
  application->setApplicationState(platform::ApplicationState::Inactive);
  platform::VersionChecker::shared().applicationWillEnterForeground();
  loop().poll();
  EXPECT_TRUE(jobs.empty());
}

// AppDelegate::shared() alone configures the shared checker, through initialize().
TEST_F(AppDelegateTest, VersionCheckerConfiguredAndOfferingNewerVersionsOnceADay) {
  AppDelegate::shared();
  const auto& settings = checker->settings();
  EXPECT_FALSE(settings.appStoreLookup);
  EXPECT_EQ(
      settings.updateUrl,
      "itms-services://?action=download-manifest&url=https%3A%2F%2Finstall.qingluoxue.cn%2FIOS"
      "%2Fqmr.plist");
  EXPECT_EQ(settings.versionsListUrl, peer().resourceUrl() + "/res/qmr/IOS/versions.plist");
  EXPECT_EQ(settings.appVersion, "3.1.2");

  // The real checker against the peer's list.
  auto real = std::make_shared<platform::VersionChecker>();
  real->configure(settings);
  // A list whose highest entry equals the app's version offers nothing. 3.1.10 beats 3.1.2 because
  // the components are compared as numbers rather than as text. A damaged list offers nothing.
  struct Case {
    const char* list;
    bool offered;
  } cases[] = {
      {"<plist><dict><key>3.1.2</key><string>x</string></dict></plist>", false},
      {"<plist><dict><key>3.1.10</key><string>x</string><key>2.9</key><string>y</string></dict>"
       "</plist>",
       true},
      {"<plist><dict><key>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    http().serveFile("/res/qmr/IOS/versions.plist", c.list, "application/xml");
    std::optional<std::optional<std::string>> newer;
    real->checkNow([&](std::optional<std::string> v) { newer = v; });
    ASSERT_TRUE(runUntil([&] { return newer.has_value(); }));
    EXPECT_EQ(newer->has_value(), c.offered);
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), c.offered ? 1u : 0u);
    if (!c.offered) continue;
    EXPECT_EQ(**newer, "3.1.10");
    auto alert = ui::AlertView::top();
    EXPECT_EQ(alert->title, platform::VersionChecker::kAlertTitle);
    // The alert's other button opens the configured update link through the application.
    alert->press(alert->firstOtherButtonIndex());
    ASSERT_FALSE(application->calls().empty());
    EXPECT_EQ(application->calls().back().operation, "openURL");
    EXPECT_EQ(application->calls().back().url, settings.updateUrl);
  }

  // At most one check a day.
  const size_t fetched = http().requestCount("/res/qmr/IOS/versions.plist");
  real->checkIfDue();
  real->checkIfDue();
  settle();
  advance(23 * 3600);
  real->checkIfDue();
  settle();
  EXPECT_EQ(http().requestCount("/res/qmr/IOS/versions.plist"), fetched + 1);
  advance(3600);
  real->checkIfDue();
  settle();
  EXPECT_EQ(http().requestCount("/res/qmr/IOS/versions.plist"), fetched + 2);
  loop().poll();
}

// Granted settings lead to remote registration, and the token is registered before the channel is
// bound.
TEST_F(AppDelegateTest, GrantedSettingsRegisterForRemoteNotificationsAndTheTokenBindsTheChannel) {
  launchApp();
  AppDelegate::shared()->didRegisterUserNotificationSettings(7);
  EXPECT_EQ(application->calls().back().operation, "registerForRemoteNotifications");
  application->receiveDeviceToken("token-bytes");
  const auto calls = push->calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2].operation, "registerDeviceToken");
  EXPECT_EQ(calls.back().operation, "bindChannel");
  loop().poll();
}

}  // namespace
}  // namespace ql
