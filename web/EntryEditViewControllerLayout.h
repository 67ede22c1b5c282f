#pragma once
// The views of the works screen: a full-screen vertical container holding the five-row form, the
// line under it, "确认提交", and the attribute picker with its bar (hidden until asked for).
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/Picker.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

namespace ql {

class EntryEditViewController;

class EntryEditViewControllerLayout {
 public:
  // Builds and wires every view; returns the container for the screen to add.
  ui::View::Ptr m_InitView(const std::shared_ptr<EntryEditViewController>& screen);
  // A fresh attribute picker in the container (an earlier one is removed).
  std::shared_ptr<ui::PickerView> makePicker(
      const std::shared_ptr<EntryEditViewController>& screen);

  std::shared_ptr<ui::ScrollView> container;
  std::shared_ptr<ui::TableView> tableView;
  ui::View::Ptr line;
  std::shared_ptr<ui::Button> submitButton;
  ui::View::Ptr pickerBar;
  std::shared_ptr<ui::Button> pickerCancel, pickerConfirm;
  std::shared_ptr<ui::PickerView> picker;

  static constexpr double kTableTop = 10;
  static constexpr double kEmptyTableHeight = 220;
  static constexpr double kPickerHeight = 160;
  static constexpr double kBarHeight = 44;
};

}  // namespace ql
