#include "album/ClassChooseViewController.h"

namespace ql {

void ClassChooseViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("选择班级");
}

}  // namespace ql
