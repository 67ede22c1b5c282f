/*
 * Supplies the colleague inbox's fixed settings, its outbox screen and the detail a tapped row
 * opens. The detail gets this inbox and the hub weakly, so that it can drop the row after a
 * deletion and lower the hub's unread count.
 */
#include "messages/boxes/MessageInbox.h"

#include "messages/boxes/MessageViewController.h"
#include "messages/boxes/OutboxList.h"

namespace ql {

const PagedMessageList::Member& MessageInbox::member() const {
  // A function-local static: it is built on the first call and the same object is returned by
  // reference on every call after.
  static const Member m{.title = "收件箱－同事留言",
                        .pageName = "同事留言－收件箱",
                        .path = kPath,
                        .cursorKey = "creationTimeStr",
                        .bar = true,
                        .pen = true,
                        .separatorInset = 74};
  return m;
}

std::shared_ptr<ui::ViewController> MessageInbox::makeOutbox() const {
  return std::make_shared<MessageOutbox>();
}

void MessageInbox::openDetail(const std::shared_ptr<Message>& message) {
  auto detail = std::make_shared<MessageViewController>();
  detail->message = message;
  detail->inbox = self<MessageInbox>();
  detail->page = page;
  presentDetail(detail);
}

}  // namespace ql
