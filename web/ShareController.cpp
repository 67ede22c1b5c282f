#include "web/ShareController.h"

namespace ql {

void ShareController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("分享");
}

}  // namespace ql
