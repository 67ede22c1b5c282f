#pragma once
// The views of the weekly timetable: the screen-wide `root` scroll view holding the grid and,
// for a class-charge teacher, the class picker under its bar (both hidden) and the right bar
// button that shows them. Views only; the screen wires nothing else.
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Picker.h"
#include "platform/ui/ScrollView.h"

namespace ql {

class CourseTableViewController;

class CourseTableViewControllerLayout {
 public:
  // Builds `root` with the grid (the screen answers the grid's questions); returns `root`.
  ui::View::Ptr m_InitView(const std::shared_ptr<CourseTableViewController>& screen);
  // Builds the picker, its bar and the right bar button, wired to the screen's actions.
  void initClassPicker(const std::shared_ptr<CourseTableViewController>& screen);
  // Shows (true) or hides (false) the picker and its bar together.
  void showPicker(bool show);

  std::shared_ptr<ui::ScrollView> root;
  std::shared_ptr<ui::GridView> gridView;
  std::shared_ptr<ui::Button> scheduleButton;
  std::shared_ptr<ui::PickerView> classPickerView;
  ui::View::Ptr pickerViewBar;
  std::shared_ptr<ui::Button> pickerViewBarCancelBtn, pickerViewBarOKBtn;

  static constexpr double kBarHeight = 44;
  static constexpr double kPickerHeight = 160;
};

}  // namespace ql
