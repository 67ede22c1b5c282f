#pragma once
// "收件箱－日常表现": the teacher's inbox of daily-performance messages from parents
// (fromUserType 3). Its pen opens the remark composer and "发件箱" the remark outbox; a row opens
// the remark detail, which lowers the hub's unread count through `page`.
#include <memory>
#include <string>

#include "messages/boxes/InboxList.h"

namespace ql {

class CommentInbox : public InboxList {
 public:
  const Member& member() const override;
  std::string screenName() const override { return "CommentInbox"; }

  static constexpr const char* kModuleId = "101005";

 protected:
  const char* fromUserType() const override { return "3"; }
  const char* iconName() const override { return "icon_lss_rcbx"; }
  const char* moduleId() const override { return kModuleId; }
  int composerMessageType() const override { return 12; }
  std::shared_ptr<ui::ViewController> makeOutbox() const override;
  void openDetail(const std::shared_ptr<Message>& message) override;
};

}  // namespace ql
