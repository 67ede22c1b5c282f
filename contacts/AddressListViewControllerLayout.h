#pragma once
// The views of the plain address list: the contacts screen's search field, tab strip, indexed
// table and centre tip, made by the contacts layout, with the tip as a 50-point circle.
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace ql {

class AddressListViewController;
class TabMenuView;

class AddressListViewControllerLayout {
 public:
  // Builds and wires the views for `screen` and returns the container. Making the strip selects
  // the first tab at once, before this layout's fields are set.
  ui::View::Ptr loadView(const std::shared_ptr<AddressListViewController>& screen);

  ui::View::Ptr containerView;
  std::shared_ptr<ui::TextField> topSearchTextView;
  std::shared_ptr<TabMenuView> tabMenuView;  // none without tabs
  std::shared_ptr<ui::TableView> addressTableView;
  std::shared_ptr<ui::Label> tipLabel;
};

}  // namespace ql
