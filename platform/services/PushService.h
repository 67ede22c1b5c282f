#pragma once
// The push-service kit's stand-in: the tags that address pushes to the device (by city and role).
// Linux has no push channel, so the default only logs; tests install the recording fake.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ql::platform {

class PushService {
 public:
  // Called on the main loop; an error text when the kit failed.
  using Completion = std::function<void(const std::optional<std::string>& error)>;

  virtual ~PushService() = default;
  static PushService& shared();
  // Replaces the one in use (an empty pointer restores the default).
  static void setShared(std::shared_ptr<PushService> service);

  virtual void setTags(const std::vector<std::string>& tags, Completion completion);
  virtual void delTags(const std::vector<std::string>& tags, Completion completion);
};

// Records every call in order and answers with the error set for its kind, if any.
class RecordingPushService : public PushService {
 public:
  struct Call {
    std::string operation;  // "setTags" or "delTags"
    std::vector<std::string> tags;
  };
  void setTags(const std::vector<std::string>& tags, Completion completion) override;
  void delTags(const std::vector<std::string>& tags, Completion completion) override;
  std::vector<Call> calls() const;
  void failSetTags(std::optional<std::string> error) { setTagsError_ = std::move(error); }

 private:
  void record(const std::string& operation, const std::vector<std::string>& tags);
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  std::optional<std::string> setTagsError_;
};

}  // namespace ql::platform
