#include "web/EntryEditViewController.h"

#include <array>

namespace ql {

std::string EntryEditViewController::categoryName(int code) {
  static const std::array<const char*, 6> names = {"风信子", "鸢尾花", "紫阳花",
                                                   "萱草花", "三色堇", "文心兰"};
  return code >= 1 && code <= 6 ? names[code - 1] : "";
}

void EntryEditViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("作品");
}

}  // namespace ql
