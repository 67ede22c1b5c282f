/*
 * Builds the client order form's views and serves its fixed three-section table. m_InitView
 * creates every view, sets this object as the table's data source and delegate, and wires the
 * submit button, both pickers, the picker bar and the two name fields to the controller. The
 * layout holds the controller only weakly, and table taps go to the controller through that weak
 * pointer. showPicker and shownPicker switch which picker sits under the shared bar.
 */
#include "subscription/Step2ViewControllerLayout.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/StyleUtil.h"
#include "subscription/Step2ViewController.h"

namespace ql {

ui::View::Ptr Step2ViewControllerLayout::m_InitView(
    const std::shared_ptr<Step2ViewController>& controller) {
  // The pointer is weak so the layout does not keep its controller alive; didSelectRow drops the
  // tap once the controller is gone.
  controller_ = controller;
  auto& colors = AppColor::sharedAppColor();
  // The container is the screen less 64 points, the same offset the keyboard test subtracts from
  // the keyboard's top.
  const double W = ui::Screen::bounds().width(), H = ui::Screen::bounds().height() - 64;
  containerView = std::make_shared<ui::View>(ui::Rect{0, 0, W, H});
  containerView->setBackgroundColor(colors.colorWithString("#ededf3"));

  tipLabel = std::make_shared<ui::Label>(ui::Rect{15, 0, W - 30, kTipHeight});
  tipLabel->font = ui::Font::system(12);
  tipLabel->textColor = colors.colorWithString("#8e8e8e");
  tipLabel->numberOfLines = 2;
  containerView->addSubview(tipLabel);

  constexpr double kFieldWidth = 165;
  schoolCell = std::make_shared<FormRowCell>("学校", "选择学校（必填）", false, true, kFieldWidth);
  classCell = std::make_shared<FormRowCell>("班级", "选择班级（必填）", false, true, kFieldWidth);
  nameCell =
      std::make_shared<FormRowCell>("学生姓名", "学生姓名（必填）", true, false, kFieldWidth);
  // The two typed rows get distinct tags, 1 here and 2 on the parent name, because both share the
  // controller as delegate.
  nameCell->field->setTag(1);
  sexCell = std::make_shared<FormRowCell>("学生性别", "选择性别（必填）", false, true, kFieldWidth);
  parentNameCell =
      std::make_shared<FormRowCell>("家长姓名", "家长姓名（必填）", true, false, kFieldWidth);
  parentNameCell->field->setTag(2);
  serviceCell =
      std::make_shared<FormRowCell>("套餐名称", "套餐资费的选择（必填）", false, true, kFieldWidth);
  nameCell->field->setDelegate(controller);
  parentNameCell->field->setDelegate(controller);

  tableView = std::make_shared<ui::TableView>(ui::Rect{0, kTipHeight, W, kTableHeight});
  // shared_from_this needs this layout to be owned by a shared_ptr before m_InitView runs;
  // otherwise it throws std::bad_weak_ptr.
  tableView->setDataSource(shared_from_this());
  tableView->setTableDelegate(shared_from_this());
  // The fixed 324 points hold two 30-point headers plus 264 for the six rows, so there is nothing
  // to scroll.
  tableView->scrollEnabled = false;
  StyleUtil::setTableViewStyle(tableView);
  containerView->addSubview(tableView);
  StyleUtil::drawLine(containerView, {0, kTipHeight, W, 0.5});
  StyleUtil::drawLine(containerView, {0, kTipHeight + kTableHeight - 0.5, W, 0.5});

  // The button sits 20 below the table: 42 + 324 + 20 = 386.
  submitBtn = ui::Button::make({15, kTipHeight + kTableHeight + 20, W - 30, 44});
  submitBtn->setTitle("确认开通");
  ButtonStyleUtil::setStepBtnButtonStyle({submitBtn, nullptr});
  submitBtn->addTarget<Step2ViewController>(
      controller, ui::ControlEvent::TouchUpInside,
      [](Step2ViewController& s, ui::Control&) { s.submitBtnClick(); });
  containerView->addSubview(submitBtn);

  pickerBar.build(containerView);
  classPicker = pickerBar.picker;
  // The sex picker takes the class picker's frame so both fill the same place under the one bar,
  // and it starts hidden.
  sexPicker = std::make_shared<ui::PickerView>(classPicker->frame());
  sexPicker->setBackgroundColor(ui::Color::white());
  sexPicker->setHidden(true);
  containerView->addSubview(sexPicker);
  // Both pickers share one data source and delegate, so the controller tells them apart by the
  // picker it is passed.
  for (const auto& p : {classPicker, sexPicker}) {
    p->setDataSource(controller);
    p->setPickerDelegate(controller);
  }
  pickerBar.wire(controller, &Step2ViewController::cancelPicker,
                 &Step2ViewController::confirmPicker);
  return containerView;
}

// For Sex, the bar shows, the class picker goes through show(false) and the sex picker appears;
// None also hides the bar.
void Step2ViewControllerLayout::showPicker(Shown which) {
  pickerBar.show(which == Shown::Class);
  pickerBar.bar->setHidden(which == Shown::None);
  sexPicker->setHidden(which != Shown::Sex);
}

Step2ViewControllerLayout::Shown Step2ViewControllerLayout::shownPicker() const {
  if (!classPicker->isHidden()) return Shown::Class;
  if (!sexPicker->isHidden()) return Shown::Sex;
  return Shown::None;
}

int Step2ViewControllerLayout::numberOfRows(ui::TableView&, int section) {
  // School and class are in section 0, the name, sex and parent-name rows are in section 1, and
  // any other section holds only the package row.
  return section == 0 ? 2 : section == 1 ? 3 : 1;
}

std::shared_ptr<ui::TableViewCell> Step2ViewControllerLayout::cellForRow(ui::TableView&,
                                                                         ui::IndexPath ip) {
  // The grid mirrors numberOfRows, and nullptr fills the unused slots.
  const std::shared_ptr<FormRowCell> rows[3][3] = {{schoolCell, classCell, nullptr},
                                                   {nameCell, sexCell, parentNameCell},
                                                   {serviceCell, nullptr, nullptr}};
  // An index outside the grid or on a padding slot gets a blank cell instead of reading past the
  // array.
  if (ip.section < 0 || ip.section > 2 || ip.row < 0 || ip.row > 2 || !rows[ip.section][ip.row]) {
    return std::make_shared<ui::TableViewCell>();
  }
  return rows[ip.section][ip.row];
}

double Step2ViewControllerLayout::heightForHeader(ui::TableView&, int section) {
  return section == 0 ? 0 : kHeaderHeight;
}

ui::View::Ptr Step2ViewControllerLayout::viewForHeader(ui::TableView& table, int section) {
  if (section == 0) return nullptr;
  auto band = std::make_shared<ui::View>(ui::Rect{0, 0, table.width(), kHeaderHeight});
  band->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#f0f0f0"));
  StyleUtil::drawLine(band, {0, 0, table.width(), 0.5});
  StyleUtil::drawLine(band, {0, kHeaderHeight - 0.5, table.width(), 0.5});
  return band;
}

// The name rows are typed into, never selected.
bool Step2ViewControllerLayout::shouldHighlightRow(ui::TableView&, ui::IndexPath ip) {
  // Only the sex row of section 1 highlights, since it opens a picker.
  return ip.section != 1 || ip.row == 1;
}

void Step2ViewControllerLayout::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  // The row is deselected even with no controller, without animation, so no row stays highlighted.
  if (auto controller = controller_.lock()) controller->didSelectRow(ip.section, ip.row);
  table.deselectRow(ip, false);
}

}  // namespace ql
