/*
 * Supplies the tutoring kit's default, which only logs, and a recording fake that keeps its calls
 * in order under a mutex, so calls may arrive from any thread and calls() returns a copy taken
 * under the same lock.
 */
#include "platform/services/TutoringKit.h"

#include "platform/log/Log.h"
#include "platform/services/InstalledService.h"

namespace ql::platform {
TutoringKit& TutoringKit::shared() { return InstalledService<TutoringKit>::get(); }

void TutoringKit::setShared(std::shared_ptr<TutoringKit> kit) {
  InstalledService<TutoringKit>::set(std::move(kit));
}

const char* TutoringKit::nameOf(Screen screen) {
  switch (screen) {
    case Screen::PhotoSearch:
      return "photo question search";
    case Screen::LiveAnswers:
      return "live questions and answers";
    case Screen::BuyTime:
      return "buy tutoring time";
  }
  return "";
}

void TutoringKit::setHomeScreen(const std::shared_ptr<ui::ViewController>& screen) {
  QL_LOGD("tutoring kit: home screen {}", screen ? screen->screenName() : "none");
}

void TutoringKit::start(Screen screen, const Credentials& values) {
  // The token and the sign stay out of the line; only the screen, app id and city are logged.
  QL_LOGI("tutoring kit: {} for app {} in {}: not on this platform", nameOf(screen), values.appId,
          values.city);
}

void RecordingTutoringKit::setHomeScreen(const std::shared_ptr<ui::ViewController>& screen) {
  std::lock_guard lock(mutex_);
  // The home is kept as a weak reference, so a recorded call does not keep the screen alive; the
  // screen and values fields hold their defaults in this entry.
  calls_.push_back({"setHomeScreen", screen, Screen::PhotoSearch, {}});
}

void RecordingTutoringKit::start(Screen screen, const Credentials& values) {
  std::lock_guard lock(mutex_);
  calls_.push_back({"start", {}, screen, values});
}

std::vector<RecordingTutoringKit::Call> RecordingTutoringKit::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

}  // namespace ql::platform
