#include "messages/boxes/CommentViewController.h"

#include "messages/compose/Message.h"

namespace ql {

void CommentViewController::viewDidLoad() {
  MessageDetailBase::viewDidLoad();
  // The lists fill no read state, so a remark opened from the outbox is flagged too; a record
  // this screen has marked read is not flagged again.
  if (!message->readed) updateUnreadFlag();
}

void CommentViewController::updateUnreadFlag() { sendReadFlag(page, kUnreadKey); }

}  // namespace ql
