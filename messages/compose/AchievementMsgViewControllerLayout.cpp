/*
 * Builds the composer's views inside one container: a fixed table of eight 44-point rows, then the
 * picker bar and four pickers stacked at the container's foot, all bound back to the screen. The
 * screen must call this before anything reloads.
 */
#include "messages/compose/AchievementMsgViewControllerLayout.h"

#include "messages/compose/AchievementMsgViewController.h"

namespace ql {

ui::View::Ptr AchievementMsgViewControllerLayout::m_InitView(
    const std::shared_ptr<AchievementMsgViewController>& screen) {
  const auto bounds = ui::Screen::bounds();
  const double W = bounds.width();
  const double H = bounds.height() - 64;
  containerView = ui::View::make(ui::Rect{0, 0, W, H});
  tableView = std::make_shared<ui::TableView>(
      ui::Rect{0, 0, W, 44.0 * static_cast<int>(AchievementMsgViewController::kRowCount)});
  tableView->scrollEnabled = false;
  tableView->rowHeight = 44;
  tableView->setDataSource(screen);
  tableView->setTableDelegate(screen);
  containerView->addSubview(tableView);

  const double pickerTop = H - kPickerHeight;
  // The pickers sit flush with the container's bottom, with the 44-point bar right above them.
  pickerBar = makePickerBar(W, pickerTop - 44);
  onTap<AchievementMsgViewController>(pickerBar.cancelBtn, screen,
                                      &AchievementMsgViewController::pickerCancelButtonClick);
  onTap<AchievementMsgViewController>(pickerBar.okBtn, screen,
                                      &AchievementMsgViewController::pickerOKButtonClick);
  containerView->addSubview(pickerBar.bar);
  // Each picker's tag is its index, which the screen's picker(tag) relies on.
  for (int tag = 0; tag < AchievementMsgViewController::kPickerCount; ++tag) {
    pickers[static_cast<size_t>(tag)] =
        makeFormPicker({0, pickerTop, W, kPickerHeight}, tag, screen, screen);
    containerView->addSubview(pickers[static_cast<size_t>(tag)]);
  }
  screen->view()->addSubview(containerView);
  return containerView;
}

}  // namespace ql
