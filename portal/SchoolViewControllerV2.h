#pragma once
// The home page (tab 0). Placeholder until the portal's home page lands; each time it is shown it
// switches the side deck's gestures on.
#include "foundation/BaseViewController.h"

namespace ql {

class SchoolViewControllerV2 : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  std::string screenName() const override { return "SchoolViewControllerV2"; }
};

}  // namespace ql
