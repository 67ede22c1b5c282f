/*
 * Builds the screen's views in one call. It wires the controller in as the table's and picker's
 * data source and delegate, and as the target of the three buttons. Heights come from the screen:
 * the container and the table are 64 points shorter than it.
 */
#include "account/UserInfoControllerLayout.h"

#include "account/UserInfoController.h"
#include "foundation/ButtonStyleUtil.h"

namespace ql {

ui::View::Ptr UserInfoControllerLayout::m_InitView(
    const std::shared_ptr<UserInfoController>& controller) {
  const double W = ui::Screen::bounds().width(), H = ui::Screen::bounds().height();
  containerView = std::make_shared<ui::View>(ui::Rect{0, 0, W, H - 64});
  tableView = std::make_shared<ui::TableView>(ui::Rect{0, 0, W, H - 64});
  tableView->setDataSource(controller);
  tableView->setTableDelegate(controller);
  tableView->separatorStyle = ui::TableView::SeparatorStyle::None;
  containerView->addSubview(tableView);

  // The button is a subview of the table, so it scrolls with the rows. Its y of 335 puts it 15
  // points below six rows (70 + 5 × 50 = 320).
  modifyBtn = ui::Button::make({12, 335, W - 24, 44});
  modifyBtn->setTitle("修改密码");
  ButtonStyleUtil::setLoginBtnButtonStyle({modifyBtn, nullptr});
  modifyBtn->addTarget<UserInfoController>(
      controller, ui::ControlEvent::TouchUpInside,
      [](UserInfoController& s, ui::Control&) { s.modifyBtnClick(); });
  tableView->addSubview(modifyBtn);

  // The 200-high picker and its 44-high bar are stacked at the bottom of the container, so the
  // bar's top is H − 64 − 244.
  pickerView = std::make_shared<ui::PickerView>(ui::Rect{0, H - 64 - 200, W, 200});
  pickerView->setDataSource(controller);
  pickerView->setPickerDelegate(controller);
  pickerView->setBackgroundColor(ui::Color::white());
  pickerView->setHidden(true);
  containerView->addSubview(pickerView);
  pickerViewBar = std::make_shared<ui::View>(ui::Rect{0, H - 64 - 200 - 44, W, 44});
  pickerViewBar->setBackgroundColor(ui::Color::white());
  pickerViewBar->setHidden(true);
  containerView->addSubview(pickerViewBar);
  pickerViewBarCancelBtn = ui::Button::make({5, 6, 60, 30});
  pickerViewBarCancelBtn->setTitle("取消");
  // With a width of 60, x = W − 65 mirrors the cancel button's 5-point margin.
  pickerViewBarOKBtn = ui::Button::make({W - 65, 6, 60, 30});
  pickerViewBarOKBtn->setTitle("确定");
  ButtonStyleUtil::setPickerBarButtonStyle({pickerViewBarCancelBtn, pickerViewBarOKBtn, nullptr});
  pickerViewBarCancelBtn->addTarget<UserInfoController>(
      controller, ui::ControlEvent::TouchUpInside,
      [](UserInfoController& s, ui::Control&) { s.cancelBtnClick(); });
  pickerViewBarOKBtn->addTarget<UserInfoController>(
      controller, ui::ControlEvent::TouchUpInside,
      [](UserInfoController& s, ui::Control&) { s.modifyRelation(); });
  pickerViewBar->addSubview(pickerViewBarCancelBtn);
  pickerViewBar->addSubview(pickerViewBarOKBtn);
  return containerView;
}

}  // namespace ql
