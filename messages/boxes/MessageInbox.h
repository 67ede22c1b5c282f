#pragma once
// "收件箱－同事留言": the teacher's inbox of the messages colleagues sent (fromUserType 2). Its
// pen opens the colleague-message composer and "发件箱" the colleague outbox; a row opens the
// message's detail, which lowers the hub's "messageInbox" count through `page`.
#include <memory>
#include <string>

#include "messages/boxes/InboxList.h"

namespace ql {

class MessageInbox : public InboxList {
 public:
  const Member& member() const override;
  std::string screenName() const override { return "MessageInbox"; }

  static constexpr const char* kModuleId = "101004";

 protected:
  const char* fromUserType() const override { return "2"; }
  const char* iconName() const override { return "icon_lss_tsly"; }
  const char* moduleId() const override { return kModuleId; }
  int composerMessageType() const override { return 11; }
  std::shared_ptr<ui::ViewController> makeOutbox() const override;
  void openDetail(const std::shared_ptr<Message>& message) override;
};

}  // namespace ql
