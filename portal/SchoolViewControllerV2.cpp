#include "portal/SchoolViewControllerV2.h"

namespace ql {

void SchoolViewControllerV2::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("首页");
}

void SchoolViewControllerV2::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setDeckGestures(true);
}

}  // namespace ql
