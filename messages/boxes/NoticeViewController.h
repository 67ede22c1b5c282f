#pragma once
// The detail of one class notice: the shared card with the kind line "类型：通知", and deletion
// when a list or the parent's hub opened it.
#include <memory>
#include <string>

#include "messages/boxes/MessageDetailBase.h"

namespace ql {

// `outbox`: the notice outbox; `parentPage`: the parent's hub.
class NoticeViewController : public OutboxOrHubDetail {
 public:
  std::string screenName() const override { return "NoticeViewController"; }

 protected:
  MessageDetailLook look() const override {
    return {"类型：通知", ui::Screen::bounds().height(), false};
  }
};

}  // namespace ql
