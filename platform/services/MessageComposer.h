#pragma once
// The platform's text-message composer stand-in: whether a composer exists at all, whether the
// device can send texts, and presenting one with a body; the user's finish (sent, failed,
// cancelled) comes back through the completion. Linux has no composer: the default answers "not
// available". Main loop only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ql::platform {

class MessageComposer {
 public:
  enum class Result { Cancelled, Sent, Failed };
  using Completion = std::function<void(Result)>;

  virtual ~MessageComposer() = default;
  static MessageComposer& shared();
  static void setShared(std::shared_ptr<MessageComposer> composer);

  virtual bool available() const { return false; }
  virtual bool canSendText() const { return false; }
  virtual void present(const std::string& body, const std::vector<std::string>& recipients,
                       Completion completion);
};

// Records what was presented; the test sets what the device offers and finishes the composer.
class RecordingMessageComposer : public MessageComposer {
 public:
  bool isAvailable = true;
  bool canSend = true;
  struct Presented {
    std::string body;
    std::vector<std::string> recipients;
  };
  std::vector<Presented> presented;

  bool available() const override { return isAvailable; }
  bool canSendText() const override { return canSend; }
  void present(const std::string& body, const std::vector<std::string>& recipients,
               Completion completion) override;
  bool isShowing() const { return static_cast<bool>(pending_); }
  // The user finishes the composer shown.
  void finish(Result result);

 private:
  Completion pending_;
};

}  // namespace ql::platform
