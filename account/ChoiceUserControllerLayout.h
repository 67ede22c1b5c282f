#pragma once
// The views of the account switch: a container below the bars holding the list of accounts.
#include <memory>

#include "platform/ui/TableView.h"

namespace ql {

class ChoiceUserController;

class ChoiceUserControllerLayout {
 public:
  // Builds the views for the screen and makes it the list's data source and delegate; returns the
  // container, which the screen adds to its view.
  ui::View::Ptr m_InitView(const std::shared_ptr<ChoiceUserController>& controller);

  ui::View::Ptr containerView;
  std::shared_ptr<ui::TableView> tableView;
};

}  // namespace ql
