#include "web/EntryEditViewController.h"

namespace ql {

void EntryEditViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("作品");
}

}  // namespace ql
