/*
 * Builds the activity screen's views once and keeps each one in a field, so the controller and
 * showPicker can reach them later. m_InitView sizes everything from the screen bounds less the top
 * bars and the tab bar. It stacks the filter bar, the table below it, and the picker bar over the
 * picker at the bottom of the container, then hides the picker pair. Taps on the two filter labels
 * reach the controller through weak-pointer closures, and the picker bar's buttons through
 * addTarget. The controller is the data source and delegate of both the table and the picker.
 */
#include "portal/Activity1424ViewControllerLayout.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "platform/ui/Gesture.h"
#include "portal/Activity1424ViewController.h"

namespace ql {
namespace {

// Points taken off the screen height to get the content height: with a 667-point screen, H = 667 -
// 64 - 49 = 554.
constexpr double kTopBars = 64, kTabBar = 49;
// The picker and its bar together take 204 points at the bottom of the content.
constexpr double kPickerHeight = 162, kPickerBarHeight = 42;

ui::Color color(const char* text) { return AppColor::sharedAppColor().colorWithString(text); }

// A half of the filter bar: a centred system-16 label that answers a tap.
std::shared_ptr<ui::Label> filterLabel(const ui::Rect& frame, const char* text, const char* tint,
                                       std::function<void()> tapped) {
  auto label = std::make_shared<ui::Label>(frame);
  label->font = ui::Font::system(16);
  label->alignment = ui::TextAlignment::Center;
  label->textColor = color(tint);
  label->setText(text);
  label->setUserInteractionEnabled(true);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addAction([tapped = std::move(tapped)](ui::GestureRecognizer&) { tapped(); });
  label->addGestureRecognizer(tap);
  return label;
}

}  // namespace

ui::View::Ptr Activity1424ViewControllerLayout::m_InitView(
    const std::shared_ptr<Activity1424ViewController>& controller) {
  using Screen = Activity1424ViewController;
  const ui::Rect screen = ui::Screen::bounds();
  // W is the full screen width; H is the height left between the bars, and every later frame is
  // measured inside it.
  const double W = screen.width(), H = screen.height() - kTopBars - kTabBar;
  const double barH = Screen::kFilterBarHeight;
  std::weak_ptr<Screen> weak = controller;
  // Turns a controller member into a tap action that holds only a weak pointer. Once the
  // controller is gone, a tap does nothing.
  auto act = [weak](void (Screen::*step)()) {
    return [weak, step] {
      if (auto s = weak.lock()) (s.get()->*step)();
    };
  };

  // The screen's view runs under the navigation bar and the tab bar: the content sits between.
  containerView = ui::View::make(ui::Rect{0, kTopBars, W, H});
  filterBar = ui::View::make(ui::Rect{0, 0, W, barH});
  filterBar->setBackgroundColor(ui::Color::white());
  zuixin = filterLabel({0, 0, W / 2, barH}, Screen::kLatestLabel, Screen::kSelectedColor,
                       act(&Screen::handerZuixinTap));
  diqu = filterLabel({W / 2, 0, W / 2, barH}, Screen::kAllCitiesLabel, Screen::kUnselectedColor,
                     act(&Screen::handerDiquTap));
  // Sits 24 points right of the centre of the right half: with W = 375 that is x = 305.25.
  arrowView = std::make_shared<ui::ImageView>(ui::Rect{W * 3 / 4 + 24, 22, 7, 7});
  arrowView->setImageNamed("icon_arrow_rightbottom");
  // The divider stands on the midline, inset 10 points at the top and bottom, so its height is
  // barH - 20.
  dividerView = std::make_shared<ui::ImageView>(ui::Rect{W / 2, 10, 1, barH - 20});
  dividerView->setImageNamed("bg_shuxian_line");
  // A half-point line laid on the bar's bottom edge.
  underLine = ui::View::make(ui::Rect{0, barH - 0.5, W, 0.5});
  underLine->setBackgroundColor(color("#dddddd"));
  for (const auto& v :
       std::vector<ui::View::Ptr>{zuixin, diqu, arrowView, dividerView, underLine}) {
    filterBar->addSubview(v);
  }
  containerView->addSubview(filterBar);

  // The table fills everything under the filter bar, so its height is H - barH.
  activityTableView = std::make_shared<ui::TableView>(ui::Rect{0, barH, W, H - barH});
  activityTableView->rowHeight = Screen::kRowHeight;
  activityTableView->separatorStyle = ui::TableView::SeparatorStyle::None;
  activityTableView->setBackgroundColor(color("#f2f2f2"));
  activityTableView->setDataSource(controller);
  activityTableView->setTableDelegate(controller);
  containerView->addSubview(activityTableView);

  // The bar's top is H - 162 - 42, so it rests directly on the picker: with H = 554 it starts at y
  // = 350.
  pickerViewBar =
      ui::View::make(ui::Rect{0, H - kPickerHeight - kPickerBarHeight, W, kPickerBarHeight});
  pickerViewBar->setBackgroundColor(color("#ffffff"));
  pickerViewBarCancelBtn = ui::Button::make({5, 6, 60, 30});
  pickerViewBarCancelBtn->setTitle("取消");
  pickerViewBarOKBtn = ui::Button::make({W - 65, 6, 60, 30});
  pickerViewBarOKBtn->setTitle("确定");
  // Captures by reference, which holds because it is only called within this function. Each
  // button's touch-up runs the given controller member.
  const auto press = [&](const std::shared_ptr<ui::Button>& b, void (Screen::*step)()) {
    b->addTarget<Screen>(controller, ui::ControlEvent::TouchUpInside,
                         [step](Screen& s, ui::Control&) { (s.*step)(); });
  };
  press(pickerViewBarCancelBtn, &Screen::pickerCancelButtonClick);
  press(pickerViewBarOKBtn, &Screen::pickerOKButtonClick);
  ButtonStyleUtil::setPickerBarButtonStyle({pickerViewBarCancelBtn, pickerViewBarOKBtn});
  pickerViewBar->addSubview(pickerViewBarCancelBtn);
  pickerViewBar->addSubview(pickerViewBarOKBtn);
  cityPickerView =
      std::make_shared<ui::PickerView>(ui::Rect{0, H - kPickerHeight, W, kPickerHeight});
  cityPickerView->setBackgroundColor(color("#ffffff"));
  cityPickerView->setDataSource(controller);
  cityPickerView->setPickerDelegate(controller);
  containerView->addSubview(pickerViewBar);
  containerView->addSubview(cityPickerView);
  // Both picker views start hidden; the controller shows them through showPicker.
  showPicker(false);
  return containerView;
}

// Dereferences the picker fields, so m_InitView must have run first.
void Activity1424ViewControllerLayout::showPicker(bool shown) const {
  cityPickerView->setHidden(!shown);
  pickerViewBar->setHidden(!shown);
}

}  // namespace ql
