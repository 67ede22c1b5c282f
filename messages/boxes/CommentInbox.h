#pragma once
// "收件箱－日常表现": the teacher's inbox of daily-performance messages from parents
// ("/message/inbox.htm", msgType 1, fromUserType 3). Its pen opens the remark composer and
// "发件箱" the remark outbox; a row opens the remark detail, which lowers the hub's unread count
// through `page`. Every remark starts unread: the reply carries no read state.
#include <memory>
#include <string>

#include "messages/boxes/PagedMessageList.h"

namespace ql {

class CommentInbox : public PagedMessageList {
 public:
  std::weak_ptr<UnreadCountPage> page;  // the teacher's hub, handed to the details

  const Member& member() const override;
  void editBtnClick() override;
  // "发件箱": the remark outbox.
  void sendBox();
  std::string screenName() const override { return "CommentInbox"; }

  static constexpr const char* kPath = "/message/inbox.htm";
  static constexpr const char* kModuleId = "101005";

 protected:
  TavuApiHttpUrlString::QueryPairs queryPairs(const std::string& accountId,
                                              const std::string& cursor) const override;
  Message readRow(const Json& row) const override;
  void configureCell(MessageCell& cell, const Message& message) override;
  double rowHeight(const Message& message) const override;
  void openDetail(const std::shared_ptr<Message>& message) override;
  void didBuild() override;
  void didRequestFirstPage() override;
};

}  // namespace ql
