/*
 * Builds a school result cell: a word-wrapped 15-point name and a grey 14-point id line inside a
 * thin grey border. `nameHeight` measures the name at width − 30. `setSchool` places both labels
 * from that height, which `height` also uses.
 */
#include "subscription/SchoolCell.h"

#include "foundation/AppColor.h"
#include "foundation/StyleUtil.h"

namespace ql {

SchoolCell::SchoolCell(double width)
    : ui::TableViewCell(ui::CellStyle::Default, kReuseIdentifier), width_(width) {
  nameLabel = std::make_shared<ui::Label>();
  nameLabel->font = ui::Font::system(15);
  nameLabel->numberOfLines = 0;
  contentView()->addSubview(nameLabel);
  idLabel = std::make_shared<ui::Label>();
  idLabel->font = ui::Font::system(14);
  idLabel->textColor = AppColor::sharedAppColor().colorWithString("#8e8e8e");
  contentView()->addSubview(idLabel);
  contentView()->layer().borderWidth = 0.25;
  contentView()->layer().borderColor = AppColor::sharedAppColor().colorWithString("#8e8e8e");
}

double SchoolCell::nameHeight(const School& school, double width) {
  return StyleUtil::getTextSize(school.name.value_or(""), ui::Font::system(15),
                                {width - 30, ui::Screen::bounds().height()})
      .height;
}

void SchoolCell::setSchool(const School& school, double h) {
  // For a 20-high name and a width of 375, the name spans y 12 to 32. The id line sits at 43 to 57
  // and is 160.5 wide, and the cell height is 20 + 42 = 62.
  nameLabel->setFrame({15, 12, width_ - 30, h});
  nameLabel->setText(school.name.value_or(""));
  // 14 high, so that the 14-point line is not clipped.
  idLabel->setFrame({15, h + 23, width_ / 2 - 27, 14});
  idLabel->setText("学校编号：" + school.schoolId.value_or(""));
}

}  // namespace ql
