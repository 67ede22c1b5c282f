/*
 * Holds the one application object and the delegate it forwards the platform's events to. The
 * entry points set the state where needed and then call the delegate, which is held weakly, so
 * nothing happens once its owner has released it. Requests to the platform get fixed answers here:
 * settings are granted and push registration fails, both reported to the delegate on the main
 * loop. RecordingApplication logs those requests instead, in its own list and in the call journal.
 */
#include "platform/services/Application.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/services/CallJournal.h"
#include "platform/services/InstalledService.h"

namespace ql::platform {
namespace {

// The scheme and host of a link, for log lines that must not carry its query.
std::string linkOrigin(const std::string& url) {
  const auto scheme = url.find("://");
  if (scheme == std::string::npos) return url.substr(0, url.find(':'));
  const auto end = url.find_first_of("/?#", scheme + 3);
  return url.substr(0, end);
}

}  // namespace

Application& Application::shared() { return InstalledService<Application>::get(); }

void Application::reset() { InstalledService<Application>::set(nullptr); }

void Application::setShared(std::shared_ptr<Application> app) {
  // The incoming application takes over the current one's state, badge, scheduled notifications,
  // delegate and installed schemes, so swapping in a recording application keeps what the app
  // already set.
  auto next = app ? std::move(app) : std::make_shared<Application>();
  auto& current = InstalledService<Application>::slot();
  next->state_ = current->state_;
  next->badge_ = current->badge_;
  next->scheduled_ = current->scheduled_;
  next->delegate_ = current->delegate_;
  next->schemes_ = current->schemes_;
  current = std::move(next);
}

void Application::registerUserNotificationSettings(unsigned types,
                                                   const std::vector<std::string>&) {
  QL_LOGD("notification settings: types {}", types);
  // The delegate is looked up through shared() when the task runs, not at the call, so it hears
  // only after this call returns and reaches whichever application is installed by then.
  dispatchMain([types] {
    if (auto d = shared().delegate()) d->didRegisterUserNotificationSettings(types);
  });
}

void Application::registerForRemoteNotifications() {
  dispatchMain([] {
    if (auto d = shared().delegate()) {
      d->didFailToRegisterForRemoteNotificationsWithError("no push service on this platform");
    }
  });
}

void Application::registerForRemoteNotificationTypes(unsigned types) {
  QL_LOGD("remote notifications: types {}", types);
  // Reports its result like registerForRemoteNotifications: a failure on the main loop.
  registerForRemoteNotifications();
}

bool Application::openURL(const std::string& url) {
  QL_LOGI("no application opens {}", linkOrigin(url));
  return false;
}

bool Application::canOpenURL(const std::string& url) {
  const auto sep = url.find(':');
  if (sep == std::string::npos) return false;
  const std::string scheme = url.substr(0, sep);
  return std::find(schemes_.begin(), schemes_.end(), scheme) != schemes_.end();
}

bool Application::launch(const Json& launchOptions) {
  auto d = delegate();
  // Without a delegate the launch reports false.
  return d ? d->didFinishLaunchingWithOptions(launchOptions) : false;
}

void Application::enterForeground() {
  state_ = ApplicationState::Background;
  if (auto d = delegate()) d->applicationWillEnterForeground();
  postNotification(kWillEnterForegroundNotification);
  state_ = ApplicationState::Inactive;
}

void Application::becomeActive() {
  state_ = ApplicationState::Active;
  if (auto d = delegate()) d->applicationDidBecomeActive();
}

void Application::resignActive() { state_ = ApplicationState::Inactive; }

void Application::enterBackground() {
  state_ = ApplicationState::Background;
  if (auto d = delegate()) d->applicationDidEnterBackground();
}

void Application::terminate() {
  if (auto d = delegate()) d->applicationWillTerminate();
}

void Application::receiveRemoteNotification(const Json& payload) {
  if (auto d = delegate()) d->didReceiveRemoteNotification(payload);
}

void Application::receiveLocalNotification(const LocalNotification& notification) {
  if (auto d = delegate()) d->didReceiveLocalNotification(notification);
}

void Application::receiveDeviceToken(const std::string& token) {
  if (auto d = delegate()) d->didRegisterForRemoteNotificationsWithDeviceToken(token);
}

bool Application::handleOpenURL(const std::string& url) {
  auto d = delegate();
  return d ? d->handleOpenURL(url) : false;
}

bool Application::openURLFrom(const std::string& url, const std::string& sourceApplication,
                              const Json& annotation) {
  auto d = delegate();
  return d ? d->openURL(url, sourceApplication, annotation) : false;
}

void RecordingApplication::record(Call call) {
  // For example, the journal entry is "application.registerUserNotificationSettings 7", and the
  // number is left off when the types are 0.
  CallJournal::record("application." + call.operation +
                      (call.types ? " " + std::to_string(call.types) : std::string()));
  calls_.push_back(std::move(call));
}

void RecordingApplication::registerUserNotificationSettings(unsigned types,
                                                            const std::vector<std::string>&) {
  record({"registerUserNotificationSettings", types, {}});
}

void RecordingApplication::registerForRemoteNotifications() {
  record({"registerForRemoteNotifications", 0, {}});
}

void RecordingApplication::registerForRemoteNotificationTypes(unsigned types) {
  record({"registerForRemoteNotificationTypes", types, {}});
}

bool RecordingApplication::openURL(const std::string& url) {
  record({"openURL", 0, url});
  // Answers with the value the test set, true unless changed.
  return openURLAnswer;
}

bool RecordingApplication::canOpenURL(const std::string& url) {
  record({"canOpenURL", 0, url});
  // Records the question, then answers from the installed-scheme registry like the base class.
  return Application::canOpenURL(url);
}

}  // namespace ql::platform
