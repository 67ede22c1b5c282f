#include "portal/SchoolViewControllerV2.h"

namespace ql {

void SchoolViewControllerV2::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // A tab screen keeps the title its tab item was given.
}

void SchoolViewControllerV2::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setDeckGestures(true);
}

}  // namespace ql
