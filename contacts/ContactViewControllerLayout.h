#pragma once
// The views of the contacts screen as its users share them: a search field, a strip of tabs, the
// table with a side index and the centre letter tip. The address book completes the screen; the
// message recipient chooser uses the same views through ContactLayoutTarget.
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace ql {

class ContactLayoutTarget;
class ContactViewController;
class TabMenuView;

class ContactViewControllerLayout {
 public:
  // Builds the container for `target` (the contacts screen is none when another screen uses the
  // views): the field calls textFieldDidChange on every change and has `target` as delegate; the
  // strip is titled with tabNames() and selects the first tab at once (no strip without tabs);
  // the table's data source and delegate are `target`.
  ui::View::Ptr loadView(const std::shared_ptr<ContactViewController>& contactsScreen,
                         const std::shared_ptr<ContactLayoutTarget>& target);

  ui::View::Ptr containerView;
  std::shared_ptr<ui::TextField> topSearchTextView;
  std::shared_ptr<TabMenuView> tabMenuView;  // none without tabs
  std::shared_ptr<ui::TableView> contactTableView;
  std::shared_ptr<ui::Label> tipLabel;

  // A letter section's header: 22 high, "#f7f7f7", the title at (12, 1) in system 16 and a line
  // along its foot. The plain address list uses it too.
  static ui::View::Ptr sectionHeader(const std::string& title);

  static constexpr double kSearchHeight = 43;
};

}  // namespace ql
