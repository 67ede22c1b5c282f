#include "contacts/AddressListViewController.h"

namespace ql {

void AddressListViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("通讯录");
}

}  // namespace ql
