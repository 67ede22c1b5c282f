#pragma once
// The activities page (tab 2). Placeholder until the portal's activity tab lands.
#include "foundation/BaseViewController.h"

namespace ql {

class Activity1424ViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  std::string screenName() const override { return "Activity1424ViewController"; }
};

}  // namespace ql
