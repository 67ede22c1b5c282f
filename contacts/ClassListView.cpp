#include "contacts/ClassListView.h"

namespace ql {

void ClassListView::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("选择班级");
}

}  // namespace ql
