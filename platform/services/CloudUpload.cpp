/*
 * Builds upload clients through a replaceable factory and runs the default client, which fails
 * each upload. The factory is shared under a mutex. Handlers are set on each client, and the
 * recording client keeps uploads until a test answers them by hand.
 */
#include "platform/services/CloudUpload.h"

#include "platform/Json.h"
#include "platform/loop/MainLoop.h"

namespace ql::platform {
namespace {

std::mutex& factoryMutex() {
  static std::mutex m;
  return m;
}
CloudUploadClient::Factory& factory() {
  static CloudUploadClient::Factory f;
  return f;
}

}  // namespace

std::shared_ptr<CloudUploadClient> CloudUploadClient::make(const std::string& bucket,
                                                           const std::string& passcode) {
  Factory f;
  {
    std::lock_guard lock(factoryMutex());
    // The factory is copied under the lock and called outside it, so a factory that calls make or
    // setFactory itself does not deadlock.
    f = factory();
  }
  if (f) {
    // A factory that returns an empty pointer falls back to the default client.
    if (auto client = f(bucket, passcode)) return client;
  }
  return std::make_shared<CloudUploadClient>();
}

void CloudUploadClient::setFactory(Factory f) {
  std::lock_guard lock(factoryMutex());
  factory() = std::move(f);
}

void CloudUploadClient::setHandlers(Success success, Failure failure) {
  success_ = std::move(success);
  failure_ = std::move(failure);
}

void CloudUploadClient::upload(const std::string&, const std::string&) {
  // The handler is copied now, so a later setHandlers does not change who hears this failure. The
  // failure comes later, on the main loop, never during upload().
  auto failure = failure_;
  dispatchMain([failure] {
    if (failure) failure("no cloud storage configured");
  });
}

void RecordingCloudUploadClient::upload(const std::string& jpegBytes, const std::string& saveKey) {
  std::lock_guard lock(mutex_);
  uploads_.push_back({jpegBytes, saveKey});
}

std::vector<RecordingCloudUploadClient::Upload> RecordingCloudUploadClient::uploads() const {
  std::lock_guard lock(mutex_);
  return uploads_;
}

void RecordingCloudUploadClient::succeed(const std::string& saveKey) {
  // Runs the handler right away on the caller's thread, with no main-loop hop.
  if (success_) success_(Json{{"url", saveKey}});
}

void RecordingCloudUploadClient::fail(const std::string& error) {
  if (failure_) failure_(error);
}

}  // namespace ql::platform
