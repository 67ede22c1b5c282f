/*
 * Builds the three forms of a timetable grid cell. Each init method keeps the cell's position,
 * sets its width and height for that form, colours it and adds centred labels through addLabel.
 */
#include "timetable/CourseCell.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/Validators.h"

namespace ql {

// With a 320-point screen: (320 - 20) / 5 = 60 points per weekday column.
double CourseCell::columnWidth() { return (ui::Screen::bounds().width() - kNumberWidth) / 5; }

// Creates a centred label with the system font at the given size and colour, adds it to the cell
// and returns it so the caller can keep it.
std::shared_ptr<ui::Label> CourseCell::addLabel(ui::Rect frame, double fontSize,
                                                const ui::Color& color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->font = ui::Font::system(fontSize);
  label->textColor = color;
  label->alignment = ui::TextAlignment::Center;
  addSubview(label);
  return label;
}

void CourseCell::initWidget(const std::string& title, const std::string& subTitle) {
  auto& colors = AppColor::sharedAppColor();
  const double w = columnWidth();
  setFrame({frame().x(), frame().y(), w, kRowHeight});
  setBackgroundColor(colors.colorWithString("#ffffff"));
  layer().borderColor = colors.colorWithString("#e2e1e8");
  layer().borderWidth = 0.5;
  const ui::Color& black = colors.colorWithString("#000000");
  // In the 54-point row, a single line sits at y 20. With a second line, the title moves up to y
  // 13 and the second line goes at y 32.
  if (Validators::isEmpty(subTitle)) {
    titleLabel = addLabel({0, 20, w, 14}, 14, black);
  } else {
    titleLabel = addLabel({0, 13, w, 14}, 14, black);
    subTitleLabel = addLabel({0, 32, w, 11}, 11, black);
    subTitleLabel->setText(subTitle);
  }
  titleLabel->setText(title);
  // Only the slot form gets the pressed-image button style. The cell is passed to it as a button.
  ButtonStyleUtil::setPressImgToButton({std::static_pointer_cast<ui::Button>(self<CourseCell>())});
}

void CourseCell::initTitle(const std::string& title, const ui::Color& color) {
  const double w = columnWidth();
  setFrame({frame().x(), frame().y(), w, kHeaderHeight});
  setBackgroundColor(color);
  titleLabel = addLabel({0, 8, w, 14}, 14, AppColor::sharedAppColor().colorWithString("#ffffff"));
  titleLabel->setText(title);
}

void CourseCell::initColumnTitle(const std::string& title, const ui::Color& color) {
  // The lesson-number column is kNumberWidth wide and a full row tall, and its label fills the
  // whole cell.
  setFrame({frame().x(), frame().y(), kNumberWidth, kRowHeight});
  setBackgroundColor(color);
  titleLabel = addLabel({0, 0, kNumberWidth, kRowHeight}, 14,
                        AppColor::sharedAppColor().colorWithString("#797979"));
  titleLabel->setText(title);
}

}  // namespace ql
