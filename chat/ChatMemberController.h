#pragma once
// The members screen of a chat group. Placeholder until the members screen lands: it keeps the
// group and the chat screen it was opened from.
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"

namespace ql {

class ChatController;

class ChatMemberController : public BaseViewController {
 public:
  std::string groupId;
  std::weak_ptr<ChatController> chatController;
  std::string screenName() const override { return "ChatMemberController"; }
};

}  // namespace ql
