#pragma once
// The "精彩活动" column list. Placeholder until the portal's column pages land.
#include "foundation/BaseViewController.h"

namespace ql {

class ColumnListViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  std::string screenName() const override { return "ColumnListViewController"; }
};

}  // namespace ql
