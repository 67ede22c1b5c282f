/*
 * Builds a fixed-layout row in code: a 50-point round picture at the left, a 15-point black name
 * label beside it across the rest of the screen width, and a half-point separator image along the
 * bottom.
 */
#include "account/IconNameCell.h"

#include "foundation/AppColor.h"
#include "foundation/StyleUtil.h"
#include "platform/ui/Image.h"

namespace ql {

IconNameCell::IconNameCell(ui::CellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  initCell();
}

void IconNameCell::initCell() {
  const double W = ui::Screen::bounds().width();
  icon = std::make_shared<ui::ImageView>(ui::Rect{12, 6, 50, 50});
  icon->setCornerRadius(25);
  icon->setClipsToBounds(true);
  icon->setImageNamed("icon_touxiang_default");
  contentView()->addSubview(icon);
  name = std::make_shared<ui::Label>(ui::Rect{74, 23, W - 74, 15});
  name->font = ui::Font::system(15);
  name->textColor = AppColor::sharedAppColor().colorWithString("#000000");
  contentView()->addSubview(name);
  // At y 61.5 the 0.5-high separator ends exactly at kHeight, 62.
  auto separator = std::make_shared<ui::ImageView>(ui::Rect{0, 61.5, W, 0.5});
  separator->setImageNamed("bg_list_line");
  contentView()->addSubview(separator);
}

}  // namespace ql
