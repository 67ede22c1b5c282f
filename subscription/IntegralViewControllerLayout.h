#pragma once
// The views of the points record under the navigation bar: the blue header with the total, the
// month bar with the tappable year and month, the list or the empty view, and the bar with the
// year picker (tag 0) and the month picker (tag 1), hidden at first.
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picker.h"
#include "platform/ui/TableView.h"
#include "subscription/PickerBar.h"

namespace ql {

class IntegralViewController;

class IntegralViewControllerLayout {
 public:
  ui::View::Ptr m_InitView(const std::shared_ptr<IntegralViewController>& controller);

  ui::View::Ptr containerView, headerView, monthBar, noJfView;
  std::shared_ptr<ui::Label> jfValueLabel, yearLabel, yearUnitLabel, monthLabel, monthUnitLabel,
      noJfLabel;
  std::shared_ptr<ui::TableView> jfTableView;
  PickerBar pickerBar;  // its picker is the year picker
  std::shared_ptr<ui::PickerView> yearPickView, monthPickView;

  static constexpr double kListTop = 200;
};

}  // namespace ql
