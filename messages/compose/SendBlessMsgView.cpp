#include "messages/compose/SendBlessMsgView.h"

namespace ql {

void SendBlessMsgView::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("送祝福");
}

}  // namespace ql
