#pragma once
// The application object's stand-in: the app's state, the icon badge, local notifications (Linux
// shows none: they are kept for whoever asks), the requests the app makes of the platform
// (notification permission, push registration, opening a link) and the entry points through which
// the platform hands the process to the app's delegate: launch, the lifecycle, pushes and links.
// Tests and the client command drive the entry points. Main loop only.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Json.h"

namespace ql::platform {

enum class ApplicationState { Active, Inactive, Background };

struct LocalNotification {
  std::chrono::system_clock::time_point fireDate;
  std::string alertBody;
  int64_t applicationIconBadgeNumber = 0;
  std::vector<std::string> actionTitles;  // the buttons, in order
  std::optional<std::string> soundName;   // none: silent
};

// Badge, sound and alert, as the platform numbers them.
namespace NotificationType {
inline constexpr unsigned Badge = 1;
inline constexpr unsigned Sound = 2;
inline constexpr unsigned Alert = 4;
}  // namespace NotificationType

// What the platform tells the app. Every operation has a do-nothing default.
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual bool didFinishLaunchingWithOptions(const Json& /*launchOptions*/) { return true; }
  virtual void didRegisterUserNotificationSettings(unsigned /*types*/) {}
  virtual void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& /*token*/) {}
  virtual void didFailToRegisterForRemoteNotificationsWithError(const std::string& /*error*/) {}
  virtual void didReceiveRemoteNotification(const Json& /*payload*/) {}
  virtual void didReceiveLocalNotification(const LocalNotification& /*notification*/) {}
  virtual bool handleOpenURL(const std::string& /*url*/) { return false; }
  virtual bool openURL(const std::string& /*url*/, const std::string& /*sourceApplication*/,
                       const Json& /*annotation*/) {
    return false;
  }
  virtual void applicationWillEnterForeground() {}
  virtual void applicationDidBecomeActive() {}
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillTerminate() {}
};

class Application {
 public:
  virtual ~Application() = default;
  static Application& shared();
  // Replaces the one in use (an empty pointer restores the default); state and delegate move over.
  static void setShared(std::shared_ptr<Application> app);
  // A fresh default application, as at process start: no delegate, active, no badge (tests).
  static void reset();

  // Posted after the delegate heard of the return to the foreground, while the state still is
  // the background.
  static constexpr const char* kWillEnterForegroundNotification =
      "UIApplicationWillEnterForegroundNotification";
  // The launch options' key of a remote-notification payload.
  static constexpr const char* kLaunchOptionsRemoteNotificationKey =
      "UIApplicationLaunchOptionsRemoteNotificationKey";

  ApplicationState applicationState() const { return state_; }
  void setApplicationState(ApplicationState state) { state_ = state; }
  int64_t applicationIconBadgeNumber() const { return badge_; }
  void setApplicationIconBadgeNumber(int64_t n) { badge_ = n; }

  void scheduleLocalNotification(LocalNotification n) { scheduled_.push_back(std::move(n)); }
  const std::vector<LocalNotification>& scheduledLocalNotifications() const { return scheduled_; }
  void cancelAllLocalNotifications() { scheduled_.clear(); }

  void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = delegate; }
  std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_.lock(); }

  // Requests of the app. Linux has no notification permission and no push: the default grants
  // the settings (the delegate hears it on the loop) and fails the push registration.
  virtual void registerUserNotificationSettings(unsigned types,
                                                const std::vector<std::string>& categories);
  virtual void registerForRemoteNotifications();
  // Before the settings existed: registration with the types directly.
  virtual void registerForRemoteNotificationTypes(unsigned types);
  // Opens a link in another application; false when none takes it (the default: none does).
  virtual bool openURL(const std::string& url);
  // Whether an installed application claims the link's scheme (the registry below).
  virtual bool canOpenURL(const std::string& url);
  // The schemes of the applications installed beside this one (tests fill it).
  void installScheme(const std::string& scheme) { schemes_.push_back(scheme); }

  // Entry points of the platform.
  bool launch(const Json& launchOptions = Json::object());
  // Back from the background: the delegate, then the notice, then the state becomes inactive.
  void enterForeground();
  void becomeActive();
  void resignActive();
  void enterBackground();
  void terminate();
  void receiveRemoteNotification(const Json& payload);
  void receiveLocalNotification(const LocalNotification& notification);
  void receiveDeviceToken(const std::string& token);
  bool handleOpenURL(const std::string& url);
  bool openURLFrom(const std::string& url, const std::string& sourceApplication,
                   const Json& annotation = nullptr);

 private:
  ApplicationState state_ = ApplicationState::Active;
  int64_t badge_ = 0;
  std::vector<LocalNotification> scheduled_;
  std::weak_ptr<ApplicationDelegate> delegate_;
  std::vector<std::string> schemes_;
};

// Records the app's requests in order (also in the call journal) and answers as told.
class RecordingApplication : public Application {
 public:
  struct Call {
    std::string operation;  // "registerUserNotificationSettings", "registerForRemoteNotifications",
                            // "registerForRemoteNotificationTypes", "openURL" or "canOpenURL"
    unsigned types = 0;
    std::string url;
  };
  void registerUserNotificationSettings(unsigned types,
                                        const std::vector<std::string>& categories) override;
  void registerForRemoteNotifications() override;
  void registerForRemoteNotificationTypes(unsigned types) override;
  bool openURL(const std::string& url) override;
  bool canOpenURL(const std::string& url) override;
  const std::vector<Call>& calls() const { return calls_; }
  bool openURLAnswer = true;

 private:
  void record(Call call);
  std::vector<Call> calls_;
};

}  // namespace ql::platform
