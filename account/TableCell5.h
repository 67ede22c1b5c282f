#pragma once
// One application row of the student approval screen: the student's name and phone number, and
// either the two decision buttons (a pending application) or the outcome text.
#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace ql {

class TableCell5 : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "cell4AuditStudent";
  static constexpr double kHeight = 61;

  TableCell5(ui::CellStyle style, bool hasButton, int state, const std::string& reuseIdentifier);
  // Shows the buttons for a pending application (state 0), else the outcome of `state`.
  void initCell(bool hasButton, int state);
  void setSelected(bool s, bool animated) override { ui::TableViewCell::setSelected(s, animated); }
  std::string className() const override { return "TableCell5"; }

  std::shared_ptr<ui::Label> title1, title2, title3;
  std::shared_ptr<ui::Button> button1, button2;  // refuse, approve
};

}  // namespace ql
