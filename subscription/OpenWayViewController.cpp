#include "subscription/OpenWayViewController.h"

#include "foundation/AppColor.h"
#include "platform/ui/NavigationController.h"

namespace ql {

void OpenWayViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(kTitle);
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  wraper_ = NavigationStyleUtil::m_InitNavigationItem(navigationItem(), NavigationItemTypeBack);
  if (wraper_->titleLabel) wraper_->titleLabel->setText(kTitle);
  if (wraper_->leftBtn) {
    wraper_->leftBtn->addTarget<OpenWayViewController>(
        self<OpenWayViewController>(), ui::ControlEvent::TouchUpInside,
        [](OpenWayViewController& s, ui::Control&) { s.clickLeftBtn(); });
  }
}

void OpenWayViewController::clickLeftBtn() {
  if (auto nav = navigationController()) {
    nav->dismiss(true);
  } else {
    dismiss(true);
  }
}

}  // namespace ql
