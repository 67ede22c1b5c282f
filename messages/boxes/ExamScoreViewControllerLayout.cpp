/*
 * Builds the score screen's view tree in one pass and wires it to the screen, which serves as data
 * source and delegate of both the table and the picker. The picker and its two buttons start
 * hidden at the bottom. The navigation bar's clock button, cancel and OK call the screen's
 * showYearPicker, hideDatePicker and getExamScoreByYear.
 */
#include "messages/boxes/ExamScoreViewControllerLayout.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "messages/boxes/ExamScoreViewController.h"
#include "platform/ui/Bars.h"

namespace ql {

ui::View::Ptr ExamScoreViewControllerLayout::m_InitView(
    const std::shared_ptr<ExamScoreViewController>& screen) {
  const auto bounds = ui::Screen::bounds();
  const double W = bounds.width(), H = bounds.height() - 64;
  const auto grey = AppColor::sharedAppColor().colorWithString("#ededf3");
  auto container = std::make_shared<ui::View>(ui::Rect{0, 0, W, H});
  container->setBackgroundColor(grey);

  examScoreTableView = std::make_shared<ui::TableView>(ui::Rect{0, 0, W, H});
  examScoreTableView->separatorStyle = ui::TableView::SeparatorStyle::None;
  examScoreTableView->setBackgroundColor(grey);
  examScoreTableView->allowsSelection = false;
  examScoreTableView->setDataSource(screen);
  examScoreTableView->setTableDelegate(screen);
  container->addSubview(examScoreTableView);

  // Set on the shared appearance, not on this picker alone.
  ui::Appearance::shared().pickerBackground = ui::Color::white();
  // The picker sits flush with the container's bottom edge at kPickerHeight tall, and the two 60
  // by 30 buttons sit just above it at the left and right ends.
  yearPicker = std::make_shared<ui::PickerView>(ui::Rect{0, H - kPickerHeight, W, kPickerHeight});
  yearPicker->setDataSource(screen);
  yearPicker->setPickerDelegate(screen);
  yearPicker->setHidden(true);
  container->addSubview(yearPicker);

  pickerViewBarCancelBtn = ui::Button::make({0, H - kPickerHeight - 30, 60, 30});
  pickerViewBarCancelBtn->setTitle("取消");
  pickerViewBarOKBtn = ui::Button::make({W - 60, H - kPickerHeight - 30, 60, 30});
  pickerViewBarOKBtn->setTitle("确定");
  ButtonStyleUtil::setPickerBarButtonStyle({pickerViewBarCancelBtn, pickerViewBarOKBtn});
  for (const auto& b : {pickerViewBarCancelBtn, pickerViewBarOKBtn}) {
    b->setHidden(true);
    container->addSubview(b);
  }
  pickerViewBarCancelBtn->addTarget<ExamScoreViewController>(
      screen, ui::ControlEvent::TouchUpInside,
      [](ExamScoreViewController& s, ui::Control&) { s.hideDatePicker(); });
  pickerViewBarOKBtn->addTarget<ExamScoreViewController>(
      screen, ui::ControlEvent::TouchUpInside,
      [](ExamScoreViewController& s, ui::Control&) { s.getExamScoreByYear(); });

  rightBtn = ui::Button::make({0, 0, 40, 40});
  rightBtn->setBackgroundImageNamed("btn_nav_clock_normal");
  rightBtn->addTarget<ExamScoreViewController>(
      screen, ui::ControlEvent::TouchUpInside,
      [](ExamScoreViewController& s, ui::Control&) { s.showYearPicker(); });
  // The clock button goes on the screen's own navigation item, so it is in place as soon as this
  // returns.
  screen->navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(rightBtn));
  return container;
}

}  // namespace ql
