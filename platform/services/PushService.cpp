#include "platform/services/PushService.h"

#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"
#include "platform/services/CallJournal.h"
#include "platform/services/InstalledService.h"

namespace ql::platform {
namespace {

void answer(PushService::Completion completion, std::optional<std::string> error) {
  // A missing completion is dropped and nothing is dispatched.
  if (!completion) return;
  dispatchMain(
      [completion = std::move(completion), error = std::move(error)] { completion(error); });
}

}  // namespace

PushService& PushService::shared() { return InstalledService<PushService>::get(); }

void PushService::setShared(std::shared_ptr<PushService> service) {
  InstalledService<PushService>::set(std::move(service));
}

void PushService::registerChannel(const Json&, const std::string& apiKey, bool productionMode,
                                  bool debug) {
  // Logs only whether a key is present, not the key itself.
  QL_LOGD("push channel: key {}, {} mode, debug {}", apiKey.empty() ? "absent" : "present",
          productionMode ? "production" : "development", debug);
}

void PushService::registerDeviceToken(const std::string& deviceToken) {
  // Only the token's length is logged.
  QL_LOGD("push device token: {} bytes", deviceToken.size());
}

void PushService::handleNotification(const Json& payload) {
  // A payload that is not an object counts as 0 keys.
  QL_LOGD("push payload handed over: {} keys", payload.is_object() ? payload.size() : 0);
}

void PushService::setTags(const std::vector<std::string>& tags, Completion completion) {
  QL_LOGD("push tags set: {}", tags.size());
  // With no push channel the tags go nowhere, yet callers still get success.
  answer(std::move(completion), std::nullopt);
}

void PushService::delTags(const std::vector<std::string>& tags, Completion completion) {
  QL_LOGD("push tags deleted: {}", tags.size());
  answer(std::move(completion), std::nullopt);
}

void PushService::bindChannel(Completion completion) {
  QL_LOGD("push channel: none on this platform");
  // Binding fails here on every call, so userId and channelId stay empty.
  answer(std::move(completion), std::string("no push channel"));
}

void RecordingPushService::setIds(std::string userId, std::string channelId) {
  std::lock_guard lock(mutex_);
  userId_ = std::move(userId);
  channelId_ = std::move(channelId);
}

void RecordingPushService::setBindChannelResult(std::string userId, std::string channelId,
                                                std::optional<std::string> error) {
  std::lock_guard lock(mutex_);
  boundUserId_ = std::move(userId);
  boundChannelId_ = std::move(channelId);
  bindError_ = std::move(error);
}

std::string RecordingPushService::userId() const {
  std::lock_guard lock(mutex_);
  return userId_;
}

std::string RecordingPushService::channelId() const {
  std::lock_guard lock(mutex_);
  return channelId_;
}

void RecordingPushService::bindChannel(Completion completion) {
  // The call is recorded before the outcome is known, so a failed bind still appears in calls.
  record("bindChannel", {});
  std::optional<std::string> error;
  {
    std::lock_guard lock(mutex_);
    error = bindError_;
    // Only a successful bind replaces the ids; a failure leaves those set by setIds.
    if (!error) {
      userId_ = boundUserId_;
      channelId_ = boundChannelId_;
    }
  }
  // Answered outside the lock, using the error copied while the lock was held.
  answer(std::move(completion), error);
}

void RecordingPushService::record(const std::string& operation,
                                  const std::vector<std::string>& tags, Json detail) {
  // The shared journal gets the operation with a "push." prefix, for example "push.setTags",
  // before it goes into this fake's own list.
  CallJournal::record("push." + operation);
  std::lock_guard lock(mutex_);
  calls_.push_back({operation, tags, std::move(detail)});
}

void RecordingPushService::registerChannel(const Json& launchOptions, const std::string& apiKey,
                                           bool productionMode, bool debug) {
  record("registerChannel", {},
         Json{{"launchOptions", launchOptions},
              {"apiKey", apiKey},
              {"productionMode", productionMode},
              {"debug", debug}});
}

void RecordingPushService::registerDeviceToken(const std::string& deviceToken) {
  record("registerDeviceToken", {}, deviceToken);
}

void RecordingPushService::handleNotification(const Json& payload) {
  record("handleNotification", {}, payload);
}

void RecordingPushService::setTags(const std::vector<std::string>& tags, Completion completion) {
  record("setTags", tags);
  answer(std::move(completion), setTagsError_);
}

void RecordingPushService::delTags(const std::vector<std::string>& tags, Completion completion) {
  record("delTags", tags);
  answer(std::move(completion), std::nullopt);
}

std::vector<RecordingPushService::Call> RecordingPushService::calls() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so a test can read it while other threads keep recording.
  return calls_;
}

}  // namespace ql::platform
