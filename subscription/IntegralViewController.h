#pragma once
// The points page (placeholder until the subscription screens land).
#include "foundation/BaseViewController.h"

namespace ql {

class IntegralViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  std::string screenName() const override { return "IntegralViewController"; }
};

}  // namespace ql
