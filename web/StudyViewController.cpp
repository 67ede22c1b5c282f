#include "web/StudyViewController.h"

namespace ql {

void StudyViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("学习");
}

}  // namespace ql
