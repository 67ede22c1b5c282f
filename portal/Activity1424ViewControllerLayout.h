#pragma once
// The views of the activity tab: the white filter bar ("最新" | "地市" with its arrow), the list
// below it, and the city picker with its bar of "取消" and "确定", hidden at the bottom.
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picker.h"
#include "platform/ui/TableView.h"

namespace ql {

class Activity1424ViewController;

class Activity1424ViewControllerLayout {
 public:
  // Builds and wires every view for the screen; returns the container, which the screen adds to
  // its view.
  ui::View::Ptr m_InitView(const std::shared_ptr<Activity1424ViewController>& controller);
  // Shows or hides the picker and its bar together.
  void showPicker(bool shown) const;

  ui::View::Ptr containerView;
  ui::View::Ptr filterBar;
  std::shared_ptr<ui::Label> zuixin, diqu;
  std::shared_ptr<ui::ImageView> arrowView, dividerView;
  ui::View::Ptr underLine;
  std::shared_ptr<ui::TableView> activityTableView;
  std::shared_ptr<ui::PickerView> cityPickerView;
  ui::View::Ptr pickerViewBar;
  std::shared_ptr<ui::Button> pickerViewBarCancelBtn, pickerViewBarOKBtn;
};

}  // namespace ql
