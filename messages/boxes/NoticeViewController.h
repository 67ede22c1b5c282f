#pragma once
// The detail of one class notice: the shared card with the kind line "类型：通知", and deletion
// when a list or the parent's hub opened it.
#include <memory>
#include <string>

#include "messages/boxes/MessageDetailBase.h"

namespace ql {

class NoticeViewController : public MessageDetailBase {
 public:
  // The notice outbox, or the parent's hub; the hub is told when both are set.
  std::weak_ptr<MessageDetailOpener> outbox;
  std::weak_ptr<MessageDetailOpener> parentPage;

  std::string screenName() const override { return "NoticeViewController"; }

 protected:
  MessageDetailLook look() const override {
    return {"类型：通知", ui::Screen::bounds().height(), false};
  }
  std::shared_ptr<MessageDetailOpener> opener() const override {
    if (auto p = parentPage.lock()) return p;
    return outbox.lock();
  }
};

}  // namespace ql
