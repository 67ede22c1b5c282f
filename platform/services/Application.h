#pragma once
// The application object's stand-in: whether the app is in the foreground, the icon badge number
// and the local notifications it has scheduled (Linux shows none: they are kept for whoever asks).
// Main loop only.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ql::platform {

enum class ApplicationState { Active, Inactive, Background };

struct LocalNotification {
  std::chrono::system_clock::time_point fireDate;
  std::string alertBody;
  int64_t applicationIconBadgeNumber = 0;
  std::vector<std::string> actionTitles;  // the buttons, in order
  std::optional<std::string> soundName;   // none: silent
};

class Application {
 public:
  static Application& shared();

  ApplicationState applicationState() const { return state_; }
  void setApplicationState(ApplicationState state) { state_ = state; }
  int64_t applicationIconBadgeNumber() const { return badge_; }
  void setApplicationIconBadgeNumber(int64_t n) { badge_ = n; }

  void scheduleLocalNotification(LocalNotification n) { scheduled_.push_back(std::move(n)); }
  const std::vector<LocalNotification>& scheduledLocalNotifications() const { return scheduled_; }
  void cancelAllLocalNotifications() { scheduled_.clear(); }

 private:
  ApplicationState state_ = ApplicationState::Active;
  int64_t badge_ = 0;
  std::vector<LocalNotification> scheduled_;
};

}  // namespace ql::platform
