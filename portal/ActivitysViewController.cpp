#include "portal/ActivitysViewController.h"

namespace ql {

void ActivitysViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("活动列表");
}

}  // namespace ql
