#pragma once
// The points mall: an empty screen that only performs the base set-up. Nothing opens it.
#include "foundation/BaseViewController.h"

namespace ql {

class JfMallViewController : public BaseViewController {
 public:
  std::string screenName() const override { return "JfMallViewController"; }
};

}  // namespace ql
