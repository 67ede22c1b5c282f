#include "contacts/ContactViewController.h"

namespace ql {

void ContactViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(showType == 4 ? "邀请" : "班级私聊");
}

}  // namespace ql
