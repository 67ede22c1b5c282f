#include "web/StudyViewController.h"

namespace ql {

void StudyViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // A tab screen keeps the title its tab item was given.
}

}  // namespace ql
