#include "messages/boxes/MessageInbox.h"

namespace ql {

void MessageInbox::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("收件箱－同事留言");
}

}  // namespace ql
