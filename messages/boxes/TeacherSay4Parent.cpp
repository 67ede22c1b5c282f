#include "messages/boxes/TeacherSay4Parent.h"

namespace ql {

void TeacherSay4Parent::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("家校消息");
}

}  // namespace ql
