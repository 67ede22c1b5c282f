#pragma once
// The detail of one daily-performance remark: the shared card (as high as the screen less the
// bar) with the kind line "类型：日常表现". Opening an unread remark tells the server it was read;
// after that succeeds the record is marked read and the teacher's hub counts one unread remark
// less. Opened from the remark inbox (with the hub) or from the remark outbox.
#include <memory>
#include <optional>
#include <string>

#include "messages/boxes/MessageDetailBase.h"

namespace ql {

class CommentViewController : public MessageDetailBase {
 public:
  std::weak_ptr<MessageDetailOpener> inbox;   // told when received
  std::weak_ptr<MessageDetailOpener> outbox;  // told when sent (isOutbox)
  std::weak_ptr<UnreadCountPage> page;        // the teacher's hub

  void viewDidLoad() override;
  // The read flag of the shown remark.
  void updateUnreadFlag();

  std::string screenName() const override { return "CommentViewController"; }
  static constexpr const char* kUnreadKey = "commentInbox";

 protected:
  MessageDetailLook look() const override {
    return {"类型：日常表现", ui::Screen::bounds().height() - 64, false};
  }
  std::shared_ptr<MessageDetailOpener> opener() const override {
    return isOutbox ? outbox.lock() : inbox.lock();
  }
};

}  // namespace ql
