#include "chat/ChatMsgViewController.h"

namespace ql {

void ChatMsgViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("消息");
}

void ChatMsgViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setDeckGestures(true);
}

}  // namespace ql
