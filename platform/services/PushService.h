#pragma once
// The push-service kit's stand-in: the channel registered at launch with the bundle's key, the
// device token, the payloads handed over for the kit's own statistics, and the tags that address
// pushes to the device (by city and role). Linux has no push channel, so the default only logs;
// tests install the recording fake.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Json.h"

namespace ql::platform {

class PushService {
 public:
  // Called on the main loop; an error text when the kit failed.
  using Completion = std::function<void(const std::optional<std::string>& error)>;

  virtual ~PushService() = default;
  static PushService& shared();
  // Replaces the one in use (an empty pointer restores the default).
  static void setShared(std::shared_ptr<PushService> service);

  // The channel of this installation: the key from the bundle's push settings, production or
  // development mode and the kit's debug switch.
  virtual void registerChannel(const Json& launchOptions, const std::string& apiKey,
                               bool productionMode, bool debug);
  virtual void registerDeviceToken(const std::string& deviceToken);
  // A payload the kit counts (opened from a push); it opens nothing.
  virtual void handleNotification(const Json& payload);
  virtual void setTags(const std::vector<std::string>& tags, Completion completion);
  virtual void delTags(const std::vector<std::string>& tags, Completion completion);
  // This installation's ids at the push service; empty until the channel is bound.
  virtual std::string userId() const { return {}; }
  virtual std::string channelId() const { return {}; }
  // Binds the channel (which gives the ids). Linux has none: the default answers an error.
  virtual void bindChannel(Completion completion);
};

// Records every call in order and answers with the error set for its kind, if any.
class RecordingPushService : public PushService {
 public:
  struct Call {
    std::string operation;  // "registerChannel", "registerDeviceToken", "handleNotification",
                            // "setTags", "delTags" or "bindChannel"
    std::vector<std::string> tags;
    Json detail;  // the channel's settings, the token or the payload
  };
  void registerChannel(const Json& launchOptions, const std::string& apiKey, bool productionMode,
                       bool debug) override;
  void registerDeviceToken(const std::string& deviceToken) override;
  void handleNotification(const Json& payload) override;
  void setTags(const std::vector<std::string>& tags, Completion completion) override;
  void delTags(const std::vector<std::string>& tags, Completion completion) override;
  std::vector<Call> calls() const;
  void failSetTags(std::optional<std::string> error) { setTagsError_ = std::move(error); }
  // The ids the service holds, and what binding the channel does: give these ids or fail.
  void setIds(std::string userId, std::string channelId);
  void setBindChannelResult(std::string userId, std::string channelId,
                            std::optional<std::string> error);
  std::string userId() const override;
  std::string channelId() const override;
  void bindChannel(Completion completion) override;

 private:
  void record(const std::string& operation, const std::vector<std::string>& tags,
              Json detail = nullptr);
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  std::optional<std::string> setTagsError_;
  std::string userId_, channelId_;
  std::string boundUserId_, boundChannelId_;
  std::optional<std::string> bindError_;
};

}  // namespace ql::platform
