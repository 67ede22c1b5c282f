#pragma once
// A row of the subscription forms (44 points unless told): a 15-point caption at the left and,
// 90 points from the left unless told, a 14-point text field with the Done key, a clear button
// while editing and no automatic capitalisation or correction. A read-only field takes no touches,
// so a tap reaches the row.
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace ql {

class FormRowCell : public ui::TableViewCell {
 public:
  FormRowCell(const std::string& caption, const std::string& placeholder, bool editable,
              bool disclosure, double fieldWidth = kFieldWidth, double fieldLeft = kFieldLeft,
              double height = kHeight);

  std::shared_ptr<ui::Label> captionLabel;
  std::shared_ptr<ui::TextField> field;
  std::string className() const override { return "FormRowCell"; }

  static constexpr double kHeight = 44;
  static constexpr double kFieldLeft = 90;
  static constexpr double kFieldWidth = 200;
};

}  // namespace ql
