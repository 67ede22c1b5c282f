#include "shell/SetupViewController.h"

namespace ql {

void SetupViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("设置");
}

}  // namespace ql
