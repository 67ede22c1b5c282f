#include "portal/ColumnListViewController.h"

namespace ql {

void ColumnListViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("精彩活动");
}

}  // namespace ql
