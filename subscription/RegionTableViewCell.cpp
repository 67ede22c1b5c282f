/*
 * Lays out one region row: the name 15 points from the left, width − 60 wide and 44 high. A ticked
 * row gets a checkmark and blue selection, and only the last row gets a half-point line at its
 * bottom.
 */
#include "subscription/RegionTableViewCell.h"

#include "foundation/StyleUtil.h"

namespace ql {

RegionTableViewCell::RegionTableViewCell(const Region& region, bool ticked, bool last, double width)
    : ui::TableViewCell(ui::CellStyle::Default, "") {
  nameLabel = std::make_shared<ui::Label>(ui::Rect{15, 0, width - 60, kHeight});
  nameLabel->font = ui::Font::system(15);
  nameLabel->setText(region.name.value_or(""));
  contentView()->addSubview(nameLabel);
  if (ticked) {
    accessoryType = ui::AccessoryType::Checkmark;
    selectionStyle = ui::SelectionStyle::Blue;
  }
  if (last) bottomLine = StyleUtil::drawLine(contentView(), {0, kHeight - 0.5, width, 0.5});
}

}  // namespace ql
