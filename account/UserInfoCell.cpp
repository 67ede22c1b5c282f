/*
 * Builds one user-information row in code and shrinks its content while pressed. The constructor
 * sizes every subview for a 50-point row, and the controller moves some of them for the taller
 * avatar row.
 */
#include "account/UserInfoCell.h"

#include "foundation/AppColor.h"

namespace ql {

UserInfoCell::UserInfoCell() : ui::TableViewCell(ui::CellStyle::Default, "") {
  const double W = ui::Screen::bounds().width();
  auto& colors = AppColor::sharedAppColor();
  selectionStyle = ui::SelectionStyle::None;
  title = std::make_shared<ui::Label>(ui::Rect{12, 17, 80, 15});
  title->font = ui::Font::system(15);
  title->textColor = colors.colorWithString("#000000");
  contentView()->addSubview(title);
  value = std::make_shared<ui::Label>(ui::Rect{116, 17, W - 128, 15});
  value->font = ui::Font::system(14);
  value->textColor = colors.colorWithString("#8e8e8e");
  value->alignment = ui::TextAlignment::Right;
  contentView()->addSubview(value);
  // The 60-point icon ends 12 points from the right edge, like the value label (116 + W − 128 = W
  // − 12). A radius of 30, half its side, makes it round.
  rightIcon = std::make_shared<ui::ImageView>(ui::Rect{W - 72, -5, 60, 60});
  rightIcon->setHidden(true);
  rightIcon->setUserInteractionEnabled(true);
  rightIcon->setCornerRadius(30);
  rightIcon->setClipsToBounds(true);
  contentView()->addSubview(rightIcon);
  separator = std::make_shared<ui::ImageView>(ui::Rect{0, 49.5, W, 0.5});
  separator->setImageNamed("bg_list_line");
  contentView()->addSubview(separator);
}

void UserInfoCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  // The whole content view is scaled, not just the icon: to 95% over 0.1 s when pressed, and back
  // to 1 when released.
  const double scale = highlighted ? 0.95 : 1.0;
  auto content = contentView();
  ui::View::animate(
      0.1, [content, scale] { content->setTransform(ui::AffineTransform::scale(scale, scale)); },
      {}, 0, kAnimationKey);
}

}  // namespace ql
