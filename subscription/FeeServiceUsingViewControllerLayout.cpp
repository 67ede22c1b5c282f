/*
 * Builds the usage screen's views at fixed positions inside a white container that is the screen's
 * height less 64. The layout serves as data source and delegate for the single-row month table and
 * forwards a tap on that row to the controller through a weak pointer. The five result labels are
 * stacked 24 apart, and label 5 wraps and is resized to its text by setResultLabe5Heght.
 * shared_from_this requires the layout to be owned by a shared_ptr before the build.
 */
#include "subscription/FeeServiceUsingViewControllerLayout.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/StyleUtil.h"
#include "subscription/FeeServiceUsingViewController.h"
#include "subscription/FormRowCell.h"

namespace ql {
namespace {

// Every label here uses the 14-point system font, the same size that calcLableHeight measures
// with.
std::shared_ptr<ui::Label> label(ui::Rect frame, const std::string& text, const char* color) {
  auto l = std::make_shared<ui::Label>(frame);
  l->font = ui::Font::system(14);
  l->textColor = AppColor::sharedAppColor().colorWithString(color);
  l->setText(text);
  return l;
}

}  // namespace

ui::View::Ptr FeeServiceUsingViewControllerLayout::setFeeServiceUsingView(
    const std::shared_ptr<FeeServiceUsingViewController>& controller) {
  // The controller is kept weakly, while the button and picker wiring receive it directly.
  controller_ = controller;
  const double W = ui::Screen::bounds().width(), H = ui::Screen::bounds().height() - 64;
  containerView = std::make_shared<ui::View>(ui::Rect{0, 0, W, H});
  containerView->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ffffff"));

  monthCell = std::make_shared<FormRowCell>("月份", "请选择月份", false, true, 165, 70, kRowHeight);
  monthText = monthCell->field;
  searchConditionTable = std::make_shared<ui::TableView>(ui::Rect{0, 10, W, kRowHeight});
  // shared_from_this only works here because the controller creates the layout with make_shared
  // before calling this method.
  searchConditionTable->setDataSource(shared_from_this());
  searchConditionTable->setTableDelegate(shared_from_this());
  searchConditionTable->scrollEnabled = false;
  StyleUtil::setTableViewStyle(searchConditionTable);
  containerView->addSubview(searchConditionTable);

  remarkLabel = label({10, 60, W - 20, 20}, "注：可查询最近6个月的业务量", "#8e8e8e");
  containerView->addSubview(remarkLabel);
  searchBtn = ui::Button::make({10, 90, W - 20, 44});
  searchBtn->setTitle("查询");
  ButtonStyleUtil::setStepBtnButtonStyle({searchBtn, nullptr});
  searchBtn->addTarget<FeeServiceUsingViewController>(
      controller, ui::ControlEvent::TouchUpInside,
      [](FeeServiceUsingViewController& s, ui::Control&) { s.searchUsing(); });
  containerView->addSubview(searchBtn);

  // The result labels land at y = 150, 174, 198, 222 and 246, each one 24 high.
  double y = 150;
  for (auto* l : {&resultLabel1, &resultLabel2, &resultLabel3, &resultLabel4, &resultLabel5}) {
    *l = label({10, y, W - 20, 24}, "", "#000000");
    containerView->addSubview(*l);
    y += 24;
  }
  resultLabel1->setText("查询结果");
  resultLabel2->setText("您订购的套餐业务量分别如下：");
  // Label 5 wraps by character with no line limit. Its height is set later from the text.
  resultLabel5->numberOfLines = 0;
  resultLabel5->lineBreakMode = ui::LineBreakMode::CharWrap;

  monthPicker.build(containerView, {180, 50, {60, 30}});
  // The tag is what makes the controller's picker callbacks answer for this picker.
  monthPicker.picker->setTag(0);
  monthPicker.wire(controller, &FeeServiceUsingViewController::cancelSelectMonthValue,
                   &FeeServiceUsingViewController::selectMonthValue);
  return containerView;
}

void FeeServiceUsingViewControllerLayout::setResultLabe5Heght(const std::string& text) {
  // Only the height changes, fitted to the measured wrapped text.
  StyleUtil::setViewHeight(resultLabel5, calcLableHeight(text, 14));
}

double FeeServiceUsingViewControllerLayout::calcLableHeight(const std::string& text,
                                                            double fontSize) {
  // The wrap width is the screen width less 20, the same width the labels are given.
  const auto screen = ui::Screen::bounds();
  return StyleUtil::getTextSize(text, ui::Font::system(fontSize),
                                {screen.width() - 20, screen.height()})
      .height;
}

std::shared_ptr<ui::TableViewCell> FeeServiceUsingViewControllerLayout::cellForRow(ui::TableView&,
                                                                                   ui::IndexPath) {
  // Every row returns the same cell, and the table has exactly one row.
  return monthCell;
}

void FeeServiceUsingViewControllerLayout::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  // The row is deselected first. If the controller is gone, the tap does nothing further.
  table.deselectRow(ip, true);
  if (auto controller = controller_.lock()) controller->selectMonthCell();
}

}  // namespace ql
