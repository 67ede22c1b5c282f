#pragma once
// The settings page (placeholder until the shell's settings land).
#include "foundation/BaseViewController.h"

namespace ql {

class SetupViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  std::string screenName() const override { return "SetupViewController"; }
};

}  // namespace ql
