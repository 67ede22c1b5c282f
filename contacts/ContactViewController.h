#pragma once
// The contacts screen. Placeholder until the address book lands; show type 4 is the invitation mode
// ("邀请").
#include <string>

#include "foundation/BaseViewController.h"

namespace ql {

class ContactViewController : public BaseViewController {
 public:
  // Set before it is pushed: 4 the invitation mode.
  int showType = 0;
  void viewDidLoad() override;
  std::string screenName() const override { return "ContactViewController"; }
};

}  // namespace ql
