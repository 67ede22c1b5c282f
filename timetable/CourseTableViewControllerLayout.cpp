/*
 * Builds the timetable screen's views and wires the grid and picker to the screen as their data
 * source and delegate. m_InitView runs first, during the screen's viewDidLoad. initClassPicker
 * runs afterwards, only for a class-charge user. showPicker shows or hides the picker and its bar
 * together. root starts without scrolling; the screen later widens root and the grid and enables
 * scrolling when a reply has more than five weekday columns.
 */
#include "timetable/CourseTableViewControllerLayout.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/StyleUtil.h"
#include "timetable/CourseTableViewController.h"

namespace ql {

ui::View::Ptr CourseTableViewControllerLayout::m_InitView(
    const std::shared_ptr<CourseTableViewController>& screen) {
  const auto screenRect = ui::Screen::bounds();
  const double W = screenRect.width(), H = screenRect.height();
  auto& colors = AppColor::sharedAppColor();
  // root fills the screen and does not scroll until a rebuild widens the grid past five columns.
  root = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, W, H});
  root->setBackgroundColor(colors.colorWithString("#ededf3"));
  root->scrollEnabled = false;
  gridView = std::make_shared<ui::GridView>(ui::Rect{0, 0, W, H - 64});
  gridView->showsSeparators = false;
  gridView->setBackgroundColor(colors.colorWithString("#ffffff"));
  gridView->delaysContentTouches = false;
  // Only the 480-point phones are too short for eight lessons.
  const auto resolution = UIDeviceResolutions::currentResolution();
  gridView->scrollEnabled = resolution == ResolutionPhone480 || resolution == ResolutionPhone960;
  gridView->setDataSource(screen);
  gridView->setGridDelegate(screen);
  root->addSubview(gridView);
  screen->view()->addSubview(root);
  return root;
}

void CourseTableViewControllerLayout::initClassPicker(
    const std::shared_ptr<CourseTableViewController>& screen) {
  const auto screenRect = ui::Screen::bounds();
  const double W = screenRect.width(), H = screenRect.height();
  auto& colors = AppColor::sharedAppColor();

  // Tapping this right bar button shows the picker through selectClasssInfor.
  scheduleButton = ui::Button::make({0, 0, 50, 50});
  scheduleButton->setImageNamed("button_schedule");
  scheduleButton->setImageNamed("button_schedule_sel", ui::ControlState::Highlighted);
  scheduleButton->addTarget<CourseTableViewController>(
      screen, ui::ControlEvent::TouchUpInside,
      [](CourseTableViewController& s, ui::Control&) { s.selectClasssInfor(); });
  screen->navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(scheduleButton));

  // The bar's top is H - 64 - 204. Since 204 = kPickerHeight 160 + kBarHeight 44, the bar ends
  // exactly at the picker's top edge.
  pickerViewBar = ui::View::make(ui::Rect{0, H - 64 - 204, W, kBarHeight});
  pickerViewBar->setBackgroundColor(colors.colorWithString("#ffffff"));
  pickerViewBarCancelBtn = ui::Button::make({5, 6, 60, 30});
  pickerViewBarCancelBtn->setTitle("取消");
  pickerViewBarCancelBtn->addTarget<CourseTableViewController>(
      screen, ui::ControlEvent::TouchUpInside,
      [](CourseTableViewController& s, ui::Control&) { s.pickerCancelButtonClick(); });
  // Placed W - 65 from the left, so it sits 5 points from the right edge, mirroring the cancel
  // button's 5-point left inset.
  pickerViewBarOKBtn = ui::Button::make({W - 65, 6, 60, 30});
  pickerViewBarOKBtn->setTitle("确定");
  pickerViewBarOKBtn->addTarget<CourseTableViewController>(
      screen, ui::ControlEvent::TouchUpInside,
      [](CourseTableViewController& s, ui::Control&) { s.pickerOKButtonClick(); });
  ButtonStyleUtil::setPickerBarButtonStyle({pickerViewBarCancelBtn, pickerViewBarOKBtn});
  pickerViewBar->addSubview(pickerViewBarCancelBtn);
  pickerViewBar->addSubview(pickerViewBarOKBtn);

  classPickerView =
      std::make_shared<ui::PickerView>(ui::Rect{0, H - 64 - kPickerHeight, W, kPickerHeight});
  classPickerView->setBackgroundColor(colors.colorWithString("#ffffff"));
  classPickerView->setDataSource(screen);
  classPickerView->setPickerDelegate(screen);
  screen->view()->addSubview(pickerViewBar);
  screen->view()->addSubview(classPickerView);
  // The picker and its bar start hidden; only the bar button shows them.
  showPicker(false);
}

void CourseTableViewControllerLayout::showPicker(bool show) {
  // Checks each view, so the call does nothing for views that were never built, as when
  // initClassPicker never ran.
  if (classPickerView) classPickerView->setHidden(!show);
  if (pickerViewBar) pickerViewBar->setHidden(!show);
}

}  // namespace ql
