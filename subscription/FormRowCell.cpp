/*
 * Builds one form row; the caption spans from 15 points to the field's left edge, so with the
 * defaults it is 75 wide.
 */
#include "subscription/FormRowCell.h"

namespace ql {

FormRowCell::FormRowCell(const std::string& caption, const std::string& placeholder, bool editable,
                         bool disclosure, double fieldWidth, double fieldLeft, double height)
    : ui::TableViewCell(ui::CellStyle::Default, "") {
  selectionStyle = ui::SelectionStyle::None;
  if (disclosure) accessoryType = ui::AccessoryType::DisclosureIndicator;
  captionLabel = std::make_shared<ui::Label>(ui::Rect{15, 0, fieldLeft - 15, height});
  captionLabel->font = ui::Font::system(15);
  captionLabel->setText(caption);
  contentView()->addSubview(captionLabel);
  field = std::make_shared<ui::TextField>(ui::Rect{fieldLeft, 0, fieldWidth, height});
  field->font = ui::Font::system(14);
  field->placeholder = placeholder;
  field->returnKeyType = ui::ReturnKeyType::Done;
  field->clearButtonMode = ui::ViewMode::WhileEditing;
  field->autocapitalization = false;
  field->autocorrection = false;
  // A read-only field is both disabled and closed to touches, so a tap falls through to the row's
  // selection.
  if (!editable) {
    field->setEnabled(false);
    field->setUserInteractionEnabled(false);
  }
  contentView()->addSubview(field);
}

}  // namespace ql
