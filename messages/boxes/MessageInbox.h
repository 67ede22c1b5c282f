#pragma once
// The colleague-message inbox. Placeholder until the colleague-message screens land: it keeps the
// hub it lowers the "messageInbox" count on.
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "messages/boxes/MessageDetailOpener.h"

namespace ql {

class MessageInbox : public BaseViewController {
 public:
  std::weak_ptr<UnreadCountPage> page;  // the teacher's hub
  void viewDidLoad() override;
  std::string screenName() const override { return "MessageInbox"; }
};

}  // namespace ql
