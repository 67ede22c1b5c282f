#include "portal/Activity1424ViewController.h"

namespace ql {

void Activity1424ViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("活动");
}

}  // namespace ql
