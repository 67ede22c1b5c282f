/*
 * Lays out a menu row for the page's 56-point row height: a 26-point icon and a 16-high title,
 * both centred (15+26+15 and 20+16+20), the disclosure arrow, and a hairline drawn at y 55.5.
 */
#include "account/IndividualCell.h"

#include "foundation/AppColor.h"
#include "foundation/StyleUtil.h"

namespace ql {

IndividualCell::IndividualCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::CellStyle::Default, reuseIdentifier) {
  const double W = ui::Screen::bounds().width();
  icon = std::make_shared<ui::ImageView>(ui::Rect{10, 15, 26, 26});
  icon->setClipsToBounds(true);
  contentView()->addSubview(icon);
  title1 = std::make_shared<ui::Label>(ui::Rect{46, 20, 200, 16});
  title1->font = ui::Font::system(15);
  title1->textColor = AppColor::sharedAppColor().colorWithString("#3c3c3c");
  contentView()->addSubview(title1);
  accessoryType = ui::AccessoryType::DisclosureIndicator;
  line = StyleUtil::drawLine(contentView(), {0, 55.5, W, 0.5});
}

}  // namespace ql
