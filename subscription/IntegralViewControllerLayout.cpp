/*
 * Builds the points screen's view tree in one pass and returns its root to the controller, keeping
 * a shared pointer to every view that the controller or the tests read later. Colours come from
 * the app colour table by hex text. Labels are made by a helper that also attaches each one to its
 * parent. Taps on the month bar become calls of controller member functions. The list and the
 * empty view share one frame so that one can be shown and the other hidden. The picker bar and
 * both pickers lie over the list area, and both pickers report to the same controller, which tells
 * them apart by tag.
 */
#include "subscription/IntegralViewControllerLayout.h"

#include "foundation/AppColor.h"
#include "platform/ui/Gesture.h"
#include "subscription/IntegralViewController.h"

namespace ql {
namespace {

const ui::Color& color(const char* text) {
  return AppColor::sharedAppColor().colorWithString(text);
}

// Alignment is left unless given. The label is returned so callers can keep the ones they update
// later, such as the total and the year and month values.
std::shared_ptr<ui::Label> label(const ui::View::Ptr& parent, ui::Rect frame,
                                 const std::string& text, double size, const char* textColor,
                                 ui::TextAlignment alignment = ui::TextAlignment::Left) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setText(text);
  l->font = ui::Font::system(size);
  l->textColor = color(textColor);
  l->alignment = alignment;
  parent->addSubview(l);
  return l;
}

// Each view gets its own recognizer. The member-function pointer is captured by value and applied
// to the screen object that the recognizer passes back, so one helper serves both the year and the
// month taps.
void onTap(const ui::View::Ptr& view, const std::shared_ptr<IntegralViewController>& screen,
           void (IntegralViewController::*action)()) {
  // The tap targets here are labels, so interaction is switched on before the recognizer is
  // attached.
  view->setUserInteractionEnabled(true);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget<IntegralViewController>(
      screen, [action](IntegralViewController& s, ui::GestureRecognizer&) { (s.*action)(); });
  view->addGestureRecognizer(tap);
}

}  // namespace

ui::View::Ptr IntegralViewControllerLayout::m_InitView(
    const std::shared_ptr<IntegralViewController>& controller) {
  // H is the screen height less 64, and the list and picker positions below are all measured from
  // it.
  const double W = ui::Screen::bounds().width(), H = ui::Screen::bounds().height() - 64;
  containerView = std::make_shared<ui::View>(ui::Rect{0, 0, W, H});
  containerView->setBackgroundColor(color("#ededf3"));

  // The header is 164 high and the month bar starts at 164 with a height of 36, so the bar ends at
  // 200, which is kListTop, where the list begins.
  headerView = std::make_shared<ui::View>(ui::Rect{0, 0, W, 164});
  headerView->setBackgroundColor(color("#03a2eb"));
  auto picture = std::make_shared<ui::ImageView>(ui::Rect{(W - 189) / 2, 15, 189, 149});
  picture->setImageNamed("bg_jf_top");
  headerView->addSubview(picture);
  label(headerView, {0, 34, W, 20}, "我的积分", 15, "#afe4fd", ui::TextAlignment::Center);
  // The label shows "0" until a reply sets the total, so it stays "0" when nothing is requested.
  jfValueLabel = label(headerView, {0, 67, W, 60}, "0", 60, "#ffffff", ui::TextAlignment::Center);
  containerView->addSubview(headerView);

  monthBar = std::make_shared<ui::View>(ui::Rect{0, 164, W, 36});
  monthBar->setBackgroundColor(color("#ededf3"));
  // The year and month value labels start empty and get their text later, not here.
  yearLabel = label(monthBar, {81, 0, 46, 36}, "", 18, "#000000");
  yearUnitLabel = label(monthBar, {127, 0, 20, 36}, "年", 18, "#000000");
  // The month parts are anchored from the right edge. With W = 375 the value spans 248 to 278,
  // right-aligned, and the unit "月" spans 278 to 298, so the number sits against its unit.
  monthUnitLabel = label(monthBar, {W - 77 - 20, 0, 20, 36}, "月", 18, "#000000");
  monthLabel =
      label(monthBar, {W - 77 - 50, 0, 30, 36}, "", 18, "#000000", ui::TextAlignment::Right);
  // The value and its unit both react, so a tap on "年" alone also opens the year picker.
  for (const auto& v : {yearLabel, yearUnitLabel}) {
    onTap(v, controller, &IntegralViewController::handerYearTap);
  }
  for (const auto& v : {monthLabel, monthUnitLabel}) {
    onTap(v, controller, &IntegralViewController::handerMonthTap);
  }
  containerView->addSubview(monthBar);

  // The frame runs from y 200 to H. With H = 603 it is 403 high.
  const ui::Rect list{0, kListTop, W, H - kListTop};
  jfTableView = std::make_shared<ui::TableView>(list);
  jfTableView->setBackgroundColor(ui::Color::white());
  jfTableView->separatorStyle = ui::TableView::SeparatorStyle::None;
  // The controller serves as both the data source and the delegate of the table.
  jfTableView->setDataSource(controller);
  jfTableView->setTableDelegate(controller);
  containerView->addSubview(jfTableView);
  // The empty view uses the same frame as the list and is hidden at first, so the list is what
  // shows until the controller swaps them.
  noJfView = std::make_shared<ui::View>(list);
  noJfView->setBackgroundColor(ui::Color::white());
  auto empty = std::make_shared<ui::ImageView>(ui::Rect{(W - 99.5) / 2, 54, 99.5, 107.5});
  empty->setImageNamed("icon_nocontent");
  noJfView->addSubview(empty);
  noJfLabel = label(noJfView, {0, 54 + 107.5 + 10, W, 20}, "没有积分记录", 14, "#8e8e8e",
                    ui::TextAlignment::Center);
  noJfView->setHidden(true);
  containerView->addSubview(noJfView);

  // The bar sits at the top of the list area, the two pickers fill the rest of it.
  pickerBar.build(containerView, {H - kListTop - 44, 44, {60, 30}});
  // Cancel is wired to cancelSelect and confirm to setSelectedValue.
  pickerBar.wire(controller, &IntegralViewController::cancelSelect,
                 &IntegralViewController::setSelectedValue, true);
  // The bar's own picker serves as the year picker. The month picker copies its frame, so the two
  // overlap exactly.
  yearPickView = pickerBar.picker;
  // Tags 0 and 1 are how the shared data-source and delegate methods tell the two pickers apart.
  yearPickView->setTag(0);
  monthPickView = std::make_shared<ui::PickerView>(yearPickView->frame());
  monthPickView->setBackgroundColor(ui::Color::white());
  monthPickView->setTag(1);
  monthPickView->setHidden(true);
  // The month picker is added after the bar, so it lies above the year picker in the view order.
  containerView->addSubview(monthPickView);
  for (const auto& p : {yearPickView, monthPickView}) {
    p->setDataSource(controller);
    p->setPickerDelegate(controller);
  }
  return containerView;
}

}  // namespace ql
