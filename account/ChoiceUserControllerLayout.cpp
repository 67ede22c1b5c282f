/*
 * Builds the switch screen's views: a container and a table of the same size below the 64 points
 * of bars, with the controller as the table's data source and delegate.
 */
#include "account/ChoiceUserControllerLayout.h"

#include "account/ChoiceUserController.h"

namespace ql {

ui::View::Ptr ChoiceUserControllerLayout::m_InitView(
    const std::shared_ptr<ChoiceUserController>& controller) {
  const ui::Rect frame{0, 0, ui::Screen::bounds().width(), ui::Screen::bounds().height() - 64};
  containerView = std::make_shared<ui::View>(frame);
  tableView = std::make_shared<ui::TableView>(frame);
  tableView->setDataSource(controller);
  tableView->setTableDelegate(controller);
  tableView->separatorStyle = ui::TableView::SeparatorStyle::None;
  containerView->addSubview(tableView);
  return containerView;
}

}  // namespace ql
