#pragma once
// The ways to subscribe to the service package. For now the empty screen titled "开通青萝学" that
// the login screen's link presents in a navigation controller of its own; its left button
// dismisses that navigation controller again.
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "foundation/NavigationStyleUtil.h"

namespace ql {

class OpenWayViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "开通青萝学";
  void viewDidLoad() override;
  std::string screenName() const override { return "OpenWayViewController"; }
  void clickLeftBtn();
  std::shared_ptr<NavigationItemWraper> navigationItemWraper() const { return wraper_; }

 private:
  std::shared_ptr<NavigationItemWraper> wraper_;
};

}  // namespace ql
