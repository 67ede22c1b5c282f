#pragma once
// The activities list. Placeholder until the portal's activity list lands.
#include "foundation/BaseViewController.h"

namespace ql {

class ActivitysViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  std::string screenName() const override { return "ActivitysViewController"; }
};

}  // namespace ql
