/*
 * Keeps the analytics service's launch settings and the page-view and named events in memory, in
 * call order. A start replaces any earlier start and resets its version and background flag. The
 * version and background setters only take effect after a start.
 */
#include "platform/services/Analytics.h"

#include "platform/log/Log.h"
#include "platform/services/CallJournal.h"

namespace ql::platform {

Analytics& Analytics::shared() {
  // Never deleted, so reset() can assign a fresh Analytics to this same object.
  static Analytics* instance = new Analytics();
  return *instance;
}

void Analytics::startWithAppkey(const std::string& appKey, int reportPolicy,
                                const std::string& channelId) {
  // The key identifies the app to the service; it is configuration, never logged.
  QL_LOGD("analytics started: policy {}, channel {}", reportPolicy, channelId);
  CallJournal::record("analytics.start");
  // The version and background flag begin empty and false until their setters run.
  start_ = Start{appKey, reportPolicy, channelId, {}, false};
}

void Analytics::setAppVersion(const std::string& version) {
  CallJournal::record("analytics.version");
  // Before any start the call is journaled but its value is dropped.
  if (start_) start_->appVersion = version;
}

void Analytics::setBackgroundTaskEnabled(bool enabled) {
  CallJournal::record("analytics.background");
  if (start_) start_->backgroundTaskEnabled = enabled;
}

void Analytics::beginLogPageView(const std::string& page) {
  QL_LOGD("page view begins: {}", page);
  // Begins and ends are not matched against each other. An end without a begin is recorded as
  // well.
  events_.push_back({true, page});
}

void Analytics::endLogPageView(const std::string& page) {
  QL_LOGD("page view ends: {}", page);
  events_.push_back({false, page});
}

void Analytics::event(const std::string& name) {
  QL_LOGD("event: {}", name);
  named_.push_back(name);
}

}  // namespace ql::platform
