/*
 * Supplies the daily-performance inbox's fixed list settings, the outbox that its "发件箱" button
 * pushes, and the remark detail that a tapped row opens. It wires that detail back to this list
 * and to the hub page, so a remark that is read can lower the hub's unread count.
 */
#include "messages/boxes/CommentInbox.h"

#include "messages/boxes/CommentViewController.h"
#include "messages/boxes/OutboxList.h"

namespace ql {

const PagedMessageList::Member& CommentInbox::member() const {
  // Built once on the first call and returned by reference, so every inbox instance shares these
  // settings.
  static const Member m{.title = "收件箱－日常表现",
                        .pageName = "日常表现－收件箱",
                        .path = kPath,
                        .cursorKey = "creationTimeStr",
                        .bar = true,
                        .pen = true,
                        .separatorInset = 74,
                        .pageOnWillAppear = true};
  return m;
}

std::shared_ptr<ui::ViewController> CommentInbox::makeOutbox() const {
  return std::make_shared<CommentOutbox>();
}

void CommentInbox::openDetail(const std::shared_ptr<Message>& message) {
  auto detail = std::make_shared<CommentViewController>();
  detail->message = message;
  // The detail keeps the inbox and the hub only as weak links, so it holds neither alive.
  detail->inbox = self<CommentInbox>();
  detail->page = page;
  presentDetail(detail);
}

}  // namespace ql
