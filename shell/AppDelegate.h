#pragma once
// The application delegate: the object the platform hands the process to. It owns the one window
// and the navigation stack inside the side deck, runs the launch steps in their fixed order,
// registers for pushes, turns tapped pushes and opened links into the shell's open-app
// notification (which the main frame routes), announces the lifecycle events other subsystems
// react to, and handles the message server's kick. It is also the one place where the lower
// layers' hooks are wired. Main loop only.
#include <memory>
#include <string>

#include "platform/Json.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/services/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/DeckContainer.h"

namespace ql {

class WelcomeViewController;

class AppDelegate : public platform::ApplicationDelegate {
 public:
  // The delegate (made on first use, after the class initialisation), registered with the
  // platform's application object.
  static std::shared_ptr<AppDelegate> shared();
  // Once (until reset()), before anything else of the class: the version checker configured.
  static void initialize();

  // The window stack: the navigation controller whose root is the welcome screen, and the deck
  // around it. Asked before the launch built them, they are built then.
  static std::shared_ptr<ui::NavigationController> getNavController();
  static std::shared_ptr<DeckContainer> getDeckController();
  static std::shared_ptr<ui::Window> window();
  // Wires the lower layers' hooks to the shell (done by the launch; tests install fakes after).
  static void installHooks();
  // The stack with its hooks, without the rest of the launch (screens' tests start here).
  static std::shared_ptr<ui::Window> launch();
  // As at process start: no delegate, no window stack, the class not yet initialised (tests).
  static void reset();

  void initWindow(const ui::ViewController::Ptr& root);
  void generateControllerStack(const std::shared_ptr<ui::NavigationController>& nav);
  void initWelcomeWindow();
  void checkNetworkInfo();
  bool initObjectStore();

  // Platform callbacks.
  bool didFinishLaunchingWithOptions(const Json& launchOptions) override;
  void didRegisterUserNotificationSettings(unsigned types) override;
  void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& token) override;
  void didFailToRegisterForRemoteNotificationsWithError(const std::string& error) override;
  void didReceiveRemoteNotification(const Json& payload) override;
  void didReceiveLocalNotification(const platform::LocalNotification& notification) override;
  bool handleOpenURL(const std::string& url) override;
  bool openURL(const std::string& url, const std::string& sourceApplication,
               const Json& annotation) override;
  void applicationWillEnterForeground() override;
  void applicationDidBecomeActive() override;
  void applicationDidEnterBackground() override;
  void applicationWillTerminate() override;
  void onReceiveUserQuitNotification(const platform::Notification& notification);

  std::shared_ptr<WelcomeViewController> welcomeViewController() const { return welcome_; }

  // The bundle's push settings: "API_KEY", "PRODUCTION_MODE", "DEBUG" (absent: empty, NO, NO).
  struct PushConfig {
    std::string apiKey;
    bool productionMode = false;
    bool debug = false;
  };
  static PushConfig readPushConfig();

  static constexpr const char* kPushConfigFile = "PushConfig.plist";
  static constexpr const char* kNetworkChangedNotification = "NetworkChangedNotification";
  static constexpr const char* kShowBottomAdvertisement = "Show_Bottom_Advertisement";
  static constexpr const char* kKickAlertTitle = "您的账号已在其他设备上登录，您已被迫下线！";
  static constexpr int kKickAlertTag = 100;

 private:
  std::shared_ptr<WelcomeViewController> welcome_;
  platform::ObserverToken quitObserver_;
  platform::ObserverToken reachabilityObserver_;
};

}  // namespace ql
