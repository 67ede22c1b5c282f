#pragma once
// The views of the user information: the list filling the container, the "修改密码" button inside
// it, and the relation picker with its bar at the bottom (both hidden at start).
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/Picker.h"
#include "platform/ui/TableView.h"

namespace ql {

class UserInfoController;

class UserInfoControllerLayout {
 public:
  // Builds and wires every view for the screen; returns the container, which the screen adds to
  // its view.
  ui::View::Ptr m_InitView(const std::shared_ptr<UserInfoController>& controller);

  ui::View::Ptr containerView;
  std::shared_ptr<ui::TableView> tableView;
  std::shared_ptr<ui::Button> modifyBtn;
  std::shared_ptr<ui::PickerView> pickerView;
  ui::View::Ptr pickerViewBar;
  std::shared_ptr<ui::Button> pickerViewBarCancelBtn, pickerViewBarOKBtn;
};

}  // namespace ql
