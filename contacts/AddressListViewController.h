#pragma once
// The plain address book "通讯录". Placeholder until the address book lands.
#include <string>

#include "foundation/BaseViewController.h"

namespace ql {

class AddressListViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  std::string screenName() const override { return "AddressListViewController"; }
};

}  // namespace ql
