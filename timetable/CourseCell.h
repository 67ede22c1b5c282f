#pragma once
// A cell of the timetable grid in one of its three forms: a slot (subject over a teacher or class
// name, grey while pressed), a weekday header on its colour, or a lesson number.
#include <memory>
#include <string>

#include "platform/ui/GridView.h"
#include "platform/ui/Label.h"

namespace ql {

class CourseCell : public ui::GridViewCell {
 public:
  // A slot: one centred line when `subTitle` is blank, else the title over the second line.
  void initWidget(const std::string& title, const std::string& subTitle);
  // A weekday header: a white title on the colour.
  void initTitle(const std::string& title, const ui::Color& color);
  // A lesson number on the colour.
  void initColumnTitle(const std::string& title, const ui::Color& color);

  std::shared_ptr<ui::Label> titleLabel, subTitleLabel;  // subTitleLabel only with a second line
  std::string className() const override { return "CourseCell"; }

  static constexpr double kHeaderHeight = 30;
  static constexpr double kRowHeight = 54;
  static constexpr double kNumberWidth = 20;
  // The width of a weekday column: the screen less the number column, shared by five days.
  static double columnWidth();

 private:
  std::shared_ptr<ui::Label> addLabel(ui::Rect frame, double fontSize, const ui::Color& color);
};

}  // namespace ql
