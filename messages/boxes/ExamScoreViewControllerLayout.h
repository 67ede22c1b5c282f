#pragma once
// The views of the score query: the grey container with the card table, the school-year picker
// with "取消" and "确定" above it, and the clock button of the navigation bar.
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/Picker.h"
#include "platform/ui/TableView.h"

namespace ql {

class ExamScoreViewController;

class ExamScoreViewControllerLayout {
 public:
  // Builds and wires every view; returns the container the screen adds to its view.
  ui::View::Ptr m_InitView(const std::shared_ptr<ExamScoreViewController>& screen);

  std::shared_ptr<ui::TableView> examScoreTableView;
  std::shared_ptr<ui::PickerView> yearPicker;
  std::shared_ptr<ui::Button> pickerViewBarCancelBtn, pickerViewBarOKBtn;
  std::shared_ptr<ui::Button> rightBtn;

  static constexpr double kPickerHeight = 230;
};

}  // namespace ql
