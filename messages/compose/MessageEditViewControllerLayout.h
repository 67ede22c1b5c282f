#pragma once
// The views of the form composer: a container below the bars (a touch on it ends text editing)
// holding the form table on "#ededf3", the "发送" bar button, and the grade and class pickers
// once the notice's lists have arrived.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Bars.h"
#include "platform/ui/Picker.h"
#include "platform/ui/TableView.h"

namespace ql {

class MessageEditViewController;

class MessageEditViewControllerLayout {
 public:
  // Builds the container and the table (the screen is its data source and delegate) and the
  // bar button, and returns the container for the screen to add.
  ui::View::Ptr m_InitView(const std::shared_ptr<MessageEditViewController>& controller);
  // A picker of the entries, 260 high at the bottom of the screen, hidden.
  static std::shared_ptr<ui::MultiSelectPicker> makePicker(std::vector<std::string> entries);

  ui::View::Ptr containerView;
  std::shared_ptr<ui::TableView> tableView;
  ui::BarButtonItem::Ptr sendButton;
  std::shared_ptr<ui::MultiSelectPicker> gradePicker;
  std::shared_ptr<ui::MultiSelectPicker> classPicker;
};

}  // namespace ql
