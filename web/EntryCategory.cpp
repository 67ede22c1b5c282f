/*
 * Keeps one static table of the six categories in code order, so each row's code is its index plus
 * one. byCode relies on that order and indexes directly, while byName scans for an equal name;
 * both give null when nothing matches.
 */
#include "web/EntryCategory.h"

namespace ql {

const std::vector<EntryCategory>& EntryCategory::all() {
  static const std::vector<EntryCategory> table = {
      {1, "风信子", "“风信子”环保小达人", true, 10, 500, false},
      {2, "鸢尾花", "“鸢尾花”奇思手工帝", false, 10, 200, false},
      {3, "紫阳花", "“紫阳花”自然观察员", false, 20, 0, false},
      {4, "萱草花", "“萱草花”天才发明家", false, 10, 500, false},
      {5, "三色堇", "“三色堇”创意视频秀", true, 0, 0, false},
      {6, "文心兰", "“文心兰”作文小能手", false, 0, 1000, true},
  };
  return table;
}

const EntryCategory* EntryCategory::byName(const std::string& name) {
  for (const auto& c : all()) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

const EntryCategory* EntryCategory::byCode(int code) {
  // E.g. code 3 gives all()[2]; 0, 7 or any negative code gives null.
  return code >= 1 && code <= static_cast<int>(all().size()) ? &all()[code - 1] : nullptr;
}

const std::vector<std::string>& EntryCategory::attributes() {
  // The attribute codes follow the positions, 1 to 3.
  static const std::vector<std::string> names = {"个人", "班级", "家庭"};
  return names;
}

}  // namespace ql
