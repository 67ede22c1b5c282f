#pragma once
// The conversation list. Placeholder until the chat screens land; each time it is shown it switches
// the side deck's gestures on.
#include <string>

#include "foundation/BaseViewController.h"

namespace ql {

class ChatMsgViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  std::string screenName() const override { return "ChatMsgViewController"; }
};

}  // namespace ql
