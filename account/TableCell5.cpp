/*
 * Builds one approval row. Three labels and two buttons are placed from the screen width at fixed
 * heights within the 61-point row, with a separator at y 60.5, and initCell then picks what shows.
 * initCell is public, so a built cell can switch between the buttons and the outcome text.
 */
#include "account/TableCell5.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/StyleUtil.h"

namespace ql {

namespace {
std::shared_ptr<ui::Label> makeLabel(ui::Rect frame, double size, const std::string& color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->font = ui::Font::system(size);
  label->alignment = ui::TextAlignment::Left;
  label->textColor = AppColor::sharedAppColor().colorWithString(color);
  return label;
}
}  // namespace

TableCell5::TableCell5(ui::CellStyle style, bool hasButton, int state,
                       const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  const double W = ui::Screen::bounds().width();
  title1 = makeLabel({12, 12, 140, 16}, 16, "#000000");
  title2 = makeLabel({12, 33, 140, 15}, 15, "#8e8e8e");
  // The outcome text takes the right-most 60 points: x 315 on a 375-wide screen.
  title3 = makeLabel({W - 60, 23.5, 60, 14}, 14, "#8e8e8e");
  // Refuse sits at W-142 and approve at W-72, 10 points apart, so on a 375-wide screen they are at
  // 233 and 303.
  button1 = ui::Button::make({W - 142, 15.5, 60, 30});
  button1->setTitle("拒绝");
  ButtonStyleUtil::setButtonStyle3({button1});
  button2 = ui::Button::make({W - 72, 15.5, 60, 30});
  button2->setTitle("同意");
  ButtonStyleUtil::setStepBtnButtonStyle({button2});
  button2->titleLabel().font = ui::Font::system(14);
  for (const ui::View::Ptr& v :
       std::initializer_list<ui::View::Ptr>{title1, title2, title3, button1, button2}) {
    contentView()->addSubview(v);
  }
  StyleUtil::drawLine(contentView(), {0, 60.5, W, 0.5});
  initCell(hasButton, state);
}

void TableCell5::initCell(bool hasButton, int state) {
  auto& colors = AppColor::sharedAppColor();
  // The outcome text and the buttons are shown in turn, never both.
  title3->setHidden(hasButton);
  button1->setHidden(!hasButton);
  button2->setHidden(!hasButton);
  // Any state other than 1 reads as refused, 0 included, though with hasButton set the text is
  // hidden anyway.
  if (state == 1) {
    title3->setText("已同意");
    title3->textColor = colors.colorWithString("#8e8e8e");
  } else {
    title3->setText("已拒绝");
    title3->textColor = colors.colorWithString("#cccccc");
  }
}

}  // namespace ql
