#pragma once
// The today's-focus list. Placeholder until the portal's hot topics page lands.
#include "foundation/BaseViewController.h"

namespace ql {

class HotPostViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  std::string screenName() const override { return "HotPostViewController"; }
};

}  // namespace ql
