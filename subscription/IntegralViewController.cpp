#include "subscription/IntegralViewController.h"

namespace ql {

void IntegralViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("积分查询");
}

}  // namespace ql
