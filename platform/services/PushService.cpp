#include "platform/services/PushService.h"

#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"

namespace ql::platform {
namespace {

std::shared_ptr<PushService>& installed() {
  static auto* service = new std::shared_ptr<PushService>(std::make_shared<PushService>());
  return *service;
}

void answer(PushService::Completion completion, std::optional<std::string> error) {
  if (!completion) return;
  dispatchMain(
      [completion = std::move(completion), error = std::move(error)] { completion(error); });
}

}  // namespace

PushService& PushService::shared() { return *installed(); }

void PushService::setShared(std::shared_ptr<PushService> service) {
  installed() = service ? std::move(service) : std::make_shared<PushService>();
}

void PushService::setTags(const std::vector<std::string>& tags, Completion completion) {
  QL_LOGD("push tags set: {}", tags.size());
  answer(std::move(completion), std::nullopt);
}

void PushService::delTags(const std::vector<std::string>& tags, Completion completion) {
  QL_LOGD("push tags deleted: {}", tags.size());
  answer(std::move(completion), std::nullopt);
}

void RecordingPushService::record(const std::string& operation,
                                  const std::vector<std::string>& tags) {
  std::lock_guard lock(mutex_);
  calls_.push_back({operation, tags});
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
  return calls_;
}

}  // namespace ql::platform
