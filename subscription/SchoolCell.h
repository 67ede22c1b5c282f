#pragma once
// A school of the search's result list: its name, word-wrapped, and "学校编号：" with its id.
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "subscription/School.h"

namespace ql {

class SchoolCell : public ui::TableViewCell {
 public:
  explicit SchoolCell(double width);
  // Fills the labels for `school`, whose name is `nameHeight` high.
  void setSchool(const School& school, double nameHeight);
  // The name's word-wrapped height within (width − 30) × screen height, 15-point.
  static double nameHeight(const School& school, double width);
  static double height(const School& school, double width) {
    return nameHeight(school, width) + 42;
  }

  std::shared_ptr<ui::Label> nameLabel, idLabel;
  std::string className() const override { return "SchoolCell"; }
  static constexpr const char* kReuseIdentifier = "SchoolCell";

 private:
  double width_;
};

}  // namespace ql
