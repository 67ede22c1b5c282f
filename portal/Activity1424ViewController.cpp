#include "portal/Activity1424ViewController.h"

namespace ql {

void Activity1424ViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // A tab screen keeps the title its tab item was given.
}

}  // namespace ql
