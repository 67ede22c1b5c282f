/*
 * Keeps one process-wide composer, by default the base class, which has no composer, and a
 * recording subclass for tests that holds the completion until the test finishes it.
 */
#include "platform/services/MessageComposer.h"

#include <utility>

#include "platform/log/Log.h"

namespace ql::platform {
namespace {

std::shared_ptr<MessageComposer>& current() {
  static std::shared_ptr<MessageComposer> composer = std::make_shared<MessageComposer>();
  return composer;
}

}  // namespace

MessageComposer& MessageComposer::shared() { return *current(); }

void MessageComposer::setShared(std::shared_ptr<MessageComposer> composer) {
  // An empty pointer puts a fresh default composer back.
  current() = composer ? std::move(composer) : std::make_shared<MessageComposer>();
}

void MessageComposer::present(const std::string&, const std::vector<std::string>&,
                              Completion completion) {
  QL_LOGI("no text-message composer on this system");
  // Answers Failed at once, inside the call, without going through the main loop.
  if (completion) completion(Result::Failed);
}

void RecordingMessageComposer::present(const std::string& body,
                                       const std::vector<std::string>& recipients,
                                       Completion completion) {
  presented.push_back({body, recipients});
  // A second present replaces the completion still pending.
  pending_ = std::move(completion);
}

void RecordingMessageComposer::finish(Result result) {
  auto done = std::move(pending_);
  // Cleared explicitly because a moved-from std::function is not guaranteed empty; isShowing is
  // then false even while the completion runs.
  pending_ = nullptr;
  if (done) done(result);
}

}  // namespace ql::platform
