#include "subscription/FormRowCell.h"

namespace ql {

FormRowCell::FormRowCell(const std::string& caption, const std::string& placeholder, bool editable,
                         bool disclosure, double fieldWidth)
    : ui::TableViewCell(ui::CellStyle::Default, "") {
  selectionStyle = ui::SelectionStyle::None;
  if (disclosure) accessoryType = ui::AccessoryType::DisclosureIndicator;
  captionLabel = std::make_shared<ui::Label>(ui::Rect{15, 0, kFieldLeft - 15, kHeight});
  captionLabel->font = ui::Font::system(15);
  captionLabel->setText(caption);
  contentView()->addSubview(captionLabel);
  field = std::make_shared<ui::TextField>(ui::Rect{kFieldLeft, 0, fieldWidth, kHeight});
  field->font = ui::Font::system(14);
  field->placeholder = placeholder;
  field->returnKeyType = ui::ReturnKeyType::Done;
  field->clearButtonMode = ui::ViewMode::WhileEditing;
  field->autocapitalization = false;
  field->autocorrection = false;
  if (!editable) {
    field->setEnabled(false);
    field->setUserInteractionEnabled(false);
  }
  contentView()->addSubview(field);
}

}  // namespace ql
