#include "portal/HotPostViewController.h"

namespace ql {

void HotPostViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("今日关注");
}

}  // namespace ql
