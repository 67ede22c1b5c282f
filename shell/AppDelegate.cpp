/*
 * Builds and holds the process-wide window stack and connects the shell to the platform at launch.
 * A heap-allocated Stack holds the window, the navigation controller and the deck. It is reached
 * through free functions, so static getters, hook lambdas and instance methods all share it.
 * installed() and initialized() hold the single delegate and the once-only flag, and reset()
 * clears all three. shared() runs initialize(), which sets up the version checker, before it
 * creates the delegate. The stack is built lazily through initWelcomeWindow, either when a getter
 * asks for it or when didFinishLaunchingWithOptions runs its fixed sequence of steps.
 */
#include "shell/AppDelegate.h"

#include "account/LoginViewController.h"
#include "foundation/BaseViewController.h"
#include "foundation/CompatibilityUtil.h"
#include "foundation/DeckPanner.h"
#include "foundation/NetworkState.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "msgclient/MsgClientWiring.h"
#include "msgclient/MsgNotice.h"
#include "platform/config/Config.h"
#include "platform/device/Device.h"
#include "platform/http/HttpTransport.h"
#include "platform/log/Log.h"
#include "platform/net/Reachability.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/Analytics.h"
#include "platform/services/ImageDownloader.h"
#include "platform/services/PropertyList.h"
#include "platform/services/PushService.h"
#include "platform/services/VersionChecker.h"
#include "portal/AsyncUtil.h"
#include "shell/DeckContainer.h"
#include "shell/WelcomeViewController.h"
#include "store/AppHooks.h"
#include "store/ObjectStore.h"
#include "web/InAppBrowser.h"
#include "web/ScriptPageEventModule.h"
#include "web/ShareUtils.h"

namespace ql {
namespace {

// The window stack shared by the static getters, the hook lambdas and the instance methods. Every
// member is null until the first build and again after reset().
struct Stack {
  std::shared_ptr<ui::NavigationController> nav;
  std::shared_ptr<DeckContainer> deck;
  std::shared_ptr<ui::Window> window;
};

Stack& stack() {
  // Allocated once and never deleted, so no static destructor runs for it at process exit.
  static auto* s = new Stack();
  return *s;
}

// Holds the single delegate. It is empty until shared() first runs, and again after reset().
std::shared_ptr<AppDelegate>& installed() {
  static auto* instance = new std::shared_ptr<AppDelegate>();
  return *instance;
}

bool& initialized() {
  static bool done = false;
  return done;
}

}  // namespace

void AppDelegate::initialize() {
  // Main loop only, like the rest of the class: a flag is enough, and reset() can lower it.
  if (initialized()) return;
  initialized() = true;
  const auto& config = platform::Config::shared();
  auto& checker = platform::VersionChecker::shared();
  platform::VersionChecker::Settings settings;
  settings.appStoreLookup = false;
  // The whole manifest location is percent-encoded because it travels as the value of the url
  // query parameter inside the itms-services link.
  settings.updateUrl = "itms-services://?action=download-manifest&url=" +
                       platform::percentEncode(config.string("installHost") + "/IOS/qmr.plist");
  settings.versionsListUrl =
      config.string(platform::Config::kResourceHost) + "/res/qmr/IOS/versions.plist";
  settings.appVersion = config.string(platform::Config::kAppVersion);
  checker.configure(settings);
  // Observing the foreground is what later invokes foregroundHook. The tests show the hook runs
  // its jobs only when the app returns from the background, not from Inactive.
  checker.observeForeground();
  // Each return from the background asks for the jobs that keep the user and the portal fresh;
  // they run after the hook returns, in this order.
  checker.foregroundHook = [] {
    for (int job : {3, 7, 4, 2, 6}) AsyncUtil::sharedInstance().perform(job);
  };
}

std::shared_ptr<AppDelegate> AppDelegate::shared() {
  auto& instance = installed();
  // initialize() runs first so the version checker is configured before any delegate exists. The
  // platform receives the same shared_ptr, so the application object also holds the instance after
  // reset() drops this one.
  if (!instance) {
    initialize();
    instance = std::make_shared<AppDelegate>();
    platform::Application::shared().setDelegate(instance);
  }
  return instance;
}

void AppDelegate::reset() {
  // Assigning a fresh Stack drops the window, the navigation controller and the deck together. The
  // next getter call rebuilds them.
  stack() = Stack();
  installed().reset();
  initialized() = false;
}

std::shared_ptr<ui::NavigationController> AppDelegate::getNavController() {
  // The build goes through shared(), so asking for a controller before the launch also creates the
  // delegate and runs initialize().
  if (!stack().nav) shared()->initWelcomeWindow();
  return stack().nav;
}

std::shared_ptr<DeckContainer> AppDelegate::getDeckController() {
  if (!stack().deck) shared()->initWelcomeWindow();
  return stack().deck;
}

std::shared_ptr<ui::Window> AppDelegate::window() { return stack().window; }

void AppDelegate::installHooks() {
  Toast::installHook();
  // Both lambdas read stack().deck at call time instead of capturing it. They therefore follow a
  // deck rebuilt after reset(), and do nothing while there is none.
  BaseViewController::setDeckEnabler([](bool enabled) {
    if (auto deck = stack().deck) deck->setEnabled(enabled);
  });
  DeckPanner::setHook([](const std::shared_ptr<ui::View>& view) {
    if (auto deck = stack().deck) deck->setPanningView(view);
  });
  InAppBrowser::registerWithFactory();
  ScriptPageEventModule::registerWithEngine();
  installMsgClientHooks();
  auto& hooks = AppHooks::shared();
  // Jobs are handed to AsyncUtil, which runs them later on the loop rather than inside this call,
  // as the tests show.
  hooks.perform = [](int job) { AsyncUtil::sharedInstance().perform(job); };
  hooks.showLoginAfterPasswordChange = LoginViewController::showLoginAfterPasswordChange;
  hooks.currentViewController = CompatibilityUtil::getCurrentViewController;
  // A null host, or a host outside any navigation controller, falls back to the app's navigation
  // controller; asking for that one may build the stack.
  hooks.pushBrowserController = [](const ui::ViewController::Ptr& host, const std::string& url) {
    auto nav = host ? host->navigationController() : nullptr;
    TavuAppUtils::pushBrowserController(nav ? nav : getNavController(), url);
  };
}

std::shared_ptr<ui::Window> AppDelegate::launch() {
  // Hooks are installed first so that screens created while the stack is built already find them.
  // getNavController then builds the window stack if it is absent.
  installHooks();
  getNavController();
  return window();
}

void AppDelegate::initWindow(const ui::ViewController::Ptr& root) {
  auto& s = stack();
  // An existing window is reused; the launch makes one in its first step. The navigation
  // controller, however, is new on every call, which is why initWelcomeWindow refuses a second
  // build.
  if (!s.window) s.window = ui::Window::make(ui::Screen::bounds());
  s.nav = std::make_shared<ui::NavigationController>();
  CompatibilityUtil::setNavigationControllerStyle(*s.nav);
  // The deck must wrap the navigation controller and become the window's root before the root
  // screen is set. generateControllerStack dereferences s.window, so the window has to exist
  // before it is called.
  generateControllerStack(s.nav);
  s.nav->setViewControllers({root}, false);
  s.window->setBackgroundColor(ui::Color::white());
  s.window->makeKeyAndVisible();
}

void AppDelegate::generateControllerStack(const std::shared_ptr<ui::NavigationController>& nav) {
  auto& s = stack();
  s.deck = DeckContainer::make(nav);
  s.window->setRootViewController(s.deck);
}

void AppDelegate::initWelcomeWindow() {
  if (stack().nav) return;  // built once; the welcome screen stays the root
  // Created at most once per delegate, so the front of the navigation stack is always the
  // controller that welcomeViewController() returns.
  if (!welcome_) welcome_ = std::make_shared<WelcomeViewController>();
  initWindow(welcome_);
}

void AppDelegate::checkNetworkInfo() {
  // The flag is raised before any report arrives, so the app starts as online. Only a later report
  // can lower it.
  NetworkState::setNetworkEnabled(true);
  reachabilityObserver_ =
      platform::Reachability::shared().onChange([](platform::NetworkStatus status) {
        // WiFi and WWAN count as reachable, and any other status clears the flag. Every report
        // posts the change notification, whether or not the flag moved.
        const bool reachable = status == platform::NetworkStatus::ReachableViaWiFi ||
                               status == platform::NetworkStatus::ReachableViaWWAN;
        NetworkState::setNetworkEnabled(reachable);
        QL_LOGD("network flag: {}", reachable ? "YES" : "NO");
        TavuAppUtils::postNotificationName(kNetworkChangedNotification);
      });
}

bool AppDelegate::initObjectStore() { return ObjectStore::shared().open(); }

AppDelegate::PushConfig AppDelegate::readPushConfig() {
  PushConfig config;
  auto list = platform::PropertyList::read(platform::Sandbox::current().resource(kPushConfigFile));
  // A missing, unreadable or non-dictionary file leaves every default in place: an empty key,
  // production off and debug off.
  if (!list || !list->is_object()) {
    QL_LOGI("no readable {}", kPushConfigFile);
    return config;
  }
  if (auto it = list->find("API_KEY"); it != list->end() && it->is_string()) {
    config.apiKey = it->get<std::string>();
  }
  // A flag counts only when its key holds a boolean true. A string such as "YES", or a number,
  // reads as false.
  auto flag = [&list](const char* key) {
    auto it = list->find(key);
    return it != list->end() && it->is_boolean() && it->get<bool>();
  };
  config.productionMode = flag("PRODUCTION_MODE");
  config.debug = flag("DEBUG");
  return config;
}

bool AppDelegate::didFinishLaunchingWithOptions(const Json& launchOptions) {
  installHooks();
  platform::ImageDownloader::install();
  auto& app = platform::Application::shared();
  // 1-2: the window, the light status bar.
  if (!stack().window) stack().window = ui::Window::make(ui::Screen::bounds());
  ui::StatusBar::shared().setStyle(ui::StatusBarStyle::LightContent);
  // 3-5: the network flag, the store, the stack around the welcome screen.
  checkNetworkInfo();
  if (!initObjectStore()) QL_LOGE("the object store did not open");
  initWelcomeWindow();
  // 6-8: analytics, the share platforms, the column list.
  const auto& config = platform::Config::shared();
  auto& analytics = platform::Analytics::shared();
  analytics.startWithAppkey(config.string("analyticsAppKey"), 1, "Web");
  analytics.setAppVersion(config.string(platform::Config::kAppVersion));
  analytics.setBackgroundTaskEnabled(true);
  ShareUtils::shareShareUtils().initSharePlatforms();
  // Only requested here. The job runs once the loop turns after launch returns, ahead of job 7,
  // which is requested at the end.
  AsyncUtil::sharedInstance().perform(4);
  // 9-12: the push settings, the permission by system version, the channel, a launch payload.
  const PushConfig push = readPushConfig();
  using namespace platform::NotificationType;
  const unsigned types = Badge | Sound | Alert;
  // The system version is compared as a number. The tests show that "8.0" takes the newer call,
  // while a version that does not parse, such as "beta", takes the older one. With either call the
  // types value is 7.
  if (platform::Device::current().systemVersionNumber() >= 8.0) {
    app.registerUserNotificationSettings(types, {});
  } else {
    app.registerForRemoteNotificationTypes(types);
  }
  auto& pushService = platform::PushService::shared();
  // The push service receives the launch options together with the bundle's key and flags in one
  // call, before any launch payload is handed on.
  pushService.registerChannel(launchOptions, push.apiKey, push.productionMode, push.debug);
  if (launchOptions.is_object()) {
    auto it = launchOptions.find(platform::Application::kLaunchOptionsRemoteNotificationKey);
    // Only for the push service's own statistics: no screen opens for it.
    if (it != launchOptions.end() && it->is_object()) pushService.handleNotification(*it);
  }
  // 13-16: the badge, the kick observer (for the whole process), the daily login record.
  app.setApplicationIconBadgeNumber(0);
  // A weak capture keeps the notification centre's closure from holding the delegate alive. Once
  // the delegate is gone, a kick notice is simply dropped.
  std::weak_ptr<AppDelegate> weak = shared();
  quitObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
      kQuitNotification, [weak](const platform::Notification& n) {
        if (auto self = weak.lock()) self->onReceiveUserQuitNotification(n);
      });
  AsyncUtil::sharedInstance().perform(7);
  return true;
}

}  // namespace ql
