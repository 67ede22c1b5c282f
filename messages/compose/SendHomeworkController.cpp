#include "messages/compose/SendHomeworkController.h"

namespace ql {

void SendHomeworkController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("发家庭作业");
}

}  // namespace ql
