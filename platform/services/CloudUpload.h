#pragma once
// The cloud-storage upload component: a client made with a bucket name and a form pass code that
// uploads a picture (JPEG bytes) under a save key and answers each upload through its success
// handler (a reply holding the stored path under "url") or its failure handler. No real storage
// service is wired: the default client fails every upload on the main loop. Tests install a
// recording client that they answer by hand.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/JsonFwd.h"

namespace ql::platform {

class CloudUploadClient {
 public:
  using Success = std::function<void(const Json& reply)>;
  using Failure = std::function<void(const std::string& error)>;
  using Factory = std::function<std::shared_ptr<CloudUploadClient>(const std::string& bucket,
                                                                   const std::string& passcode)>;

  virtual ~CloudUploadClient() = default;
  // A new client through the installed factory (the default one when none is installed).
  static std::shared_ptr<CloudUploadClient> make(const std::string& bucket,
                                                 const std::string& passcode);
  static void setFactory(Factory factory);

  void setHandlers(Success success, Failure failure);
  virtual void upload(const std::string& jpegBytes, const std::string& saveKey);

 protected:
  Success success_;
  Failure failure_;
};

// Records every upload and answers only when the test says so.
class RecordingCloudUploadClient : public CloudUploadClient {
 public:
  struct Upload {
    std::string bytes;
    std::string saveKey;
  };
  std::string bucket, passcode;

  void upload(const std::string& jpegBytes, const std::string& saveKey) override;
  std::vector<Upload> uploads() const;
  // Answers as the storage would: success with {"url": saveKey} or a failure.
  void succeed(const std::string& saveKey);
  void fail(const std::string& error = "upload failed");

 private:
  mutable std::mutex mutex_;
  std::vector<Upload> uploads_;
};

}  // namespace ql::platform
