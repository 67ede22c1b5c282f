#include "messages/boxes/TeacherSayPage.h"

namespace ql {

void TeacherSayPage::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("家校消息");
}

}  // namespace ql
