#pragma once
// The views of the score composer: the form of eight rows, and below it, hidden, the picker bar
// with "取消" and "确定" over the four single-column pickers (type, exam, class, subject).
#include <array>
#include <memory>

#include "messages/compose/ComposerControls.h"
#include "platform/ui/Picker.h"
#include "platform/ui/TableView.h"

namespace ql {

class AchievementMsgViewController;

class AchievementMsgViewControllerLayout {
 public:
  ui::View::Ptr m_InitView(const std::shared_ptr<AchievementMsgViewController>& screen);

  ui::View::Ptr containerView;
  std::shared_ptr<ui::TableView> tableView;
  PickerBar pickerBar;
  std::array<std::shared_ptr<ui::PickerView>, 4> pickers;

  static constexpr double kPickerHeight = 160;
};

}  // namespace ql
