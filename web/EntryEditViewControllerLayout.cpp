/*
 * Builds the form's views inside a scroll container: a non-scrolling table, a one-point line under
 * it, the submit button and a hidden picker bar. makePicker places a picker directly below that
 * bar. The screen serves as data source and delegate for both the table and the picker, and
 * updateTableView later moves the table, line and button as the media change.
 */
#include "web/EntryEditViewControllerLayout.h"

#include "foundation/ButtonStyleUtil.h"
#include "foundation/StyleUtil.h"
#include "platform/ui/Geometry.h"
#include "web/EntryEditViewController.h"

namespace ql {

ui::View::Ptr EntryEditViewControllerLayout::m_InitView(
    const std::shared_ptr<EntryEditViewController>& screen) {
  const double W = ui::Screen::bounds().width(), H = ui::Screen::bounds().height();
  container = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, W, H});
  container->pagingEnabled = false;
  container->bounces = true;
  container->showsVerticalScrollIndicator = false;
  container->showsHorizontalScrollIndicator = false;

  tableView = std::make_shared<ui::TableView>(ui::Rect{0, kTableTop, W, kEmptyTableHeight});
  tableView->scrollEnabled = false;
  tableView->separatorInset = {0, 54, 0, 0};
  tableView->setDataSource(screen);
  tableView->setTableDelegate(screen);
  container->addSubview(tableView);
  line = StyleUtil::drawLine(container, {0, kTableTop + kEmptyTableHeight - 1, W, 1});

  // The button starts 30 below the empty table's height, matching what updateTableView sets later.
  submitButton = ui::Button::make({12, kEmptyTableHeight + 30, W - 24, 44});
  submitButton->setTitle("确认提交", ui::ControlState::Normal);
  ButtonStyleUtil::setLoginBtnButtonStyle({submitButton});
  submitButton->addTarget<EntryEditViewController>(
      screen, ui::ControlEvent::TouchUpInside,
      [](EntryEditViewController& s, ui::Control&) { s.submitBtnClick(); });
  container->addSubview(submitButton);

  // The bar sits exactly above the picker: picker y is H − 64 − kPickerHeight, and the bar is
  // kBarHeight higher.
  pickerBar =
      std::make_shared<ui::View>(ui::Rect{0, H - 64 - kPickerHeight - kBarHeight, W, kBarHeight});
  pickerBar->setBackgroundColor(ui::Color::white());
  pickerBar->setHidden(true);
  pickerCancel = ui::Button::make({5, 6, 60, 30});
  pickerCancel->setTitle("取消", ui::ControlState::Normal);
  pickerConfirm = ui::Button::make({W - 65, 6, 60, 30});
  pickerConfirm->setTitle("确定", ui::ControlState::Normal);
  ButtonStyleUtil::setPickerBarButtonStyle({pickerCancel, pickerConfirm});
  pickerBar->addSubview(pickerCancel);
  pickerBar->addSubview(pickerConfirm);
  container->addSubview(pickerBar);
  return container;
}

std::shared_ptr<ui::PickerView> EntryEditViewControllerLayout::makePicker(
    const std::shared_ptr<EntryEditViewController>& screen) {
  const double W = ui::Screen::bounds().width(), H = ui::Screen::bounds().height();
  // The previous picker is removed so that only one stays in the container.
  if (picker) picker->removeFromSuperview();
  picker = std::make_shared<ui::PickerView>(ui::Rect{0, H - 64 - kPickerHeight, W, kPickerHeight});
  picker->setBackgroundColor(ui::Color::white());
  picker->setDataSource(screen);
  picker->setPickerDelegate(screen);
  container->addSubview(picker);
  return picker;
}

}  // namespace ql
