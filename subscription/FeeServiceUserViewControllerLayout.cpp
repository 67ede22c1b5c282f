/*
 * Lays out the subscription query as a white container. Labels are stacked from the top, each
 * starting with a loading text, and the usage-query and unsubscribe buttons below them are wired
 * to the screen. placeBelowItems recomputes the tops of everything below the item list from that
 * label's height, once at setup and again whenever relayout gets the real item text. drawSeparator
 * redraws the line under the remark. Setup ends with load, so the queries start only once every
 * label they fill exists.
 */
#include "subscription/FeeServiceUserViewControllerLayout.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/StyleUtil.h"
#include "subscription/FeeServiceUserViewController.h"

namespace ql {
namespace {

// Every label here is 14-point, grey unless another color is given, and already added to the
// parent.
std::shared_ptr<ui::Label> label(const ui::View::Ptr& parent, ui::Rect frame,
                                 const std::string& text, const char* color = "#8e8e8e") {
  auto l = std::make_shared<ui::Label>(frame);
  l->font = ui::Font::system(14);
  l->textColor = AppColor::sharedAppColor().colorWithString(color);
  l->setText(text);
  parent->addSubview(l);
  return l;
}

double bottom(const ui::View::Ptr& v) { return v->frame().y() + v->frame().height(); }

}  // namespace

ui::View::Ptr FeeServiceUserViewControllerLayout::setFeeServiceUserView(
    const std::shared_ptr<FeeServiceUserViewController>& controller, const std::string& userPhone) {
  const double W = ui::Screen::bounds().width(), H = ui::Screen::bounds().height();
  const std::string loading = kLoadingText;
  containerView = std::make_shared<ui::View>(ui::Rect{0, 0, W, H - 64});
  containerView->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ffffff"));
  auto& c = containerView;

  tipLabel = label(c, {10, 0, W - 20, 52},
                   "尊敬的用户" + userPhone + "您好，您订购的资费信息如下：", "#000000");
  tipLabel->numberOfLines = 2;
  // h1 is the height of the loading text, which fixes the name label and the rows under it until
  // the reply arrives.
  const double h1 = FeeServiceUserViewController::calcLableHeight(loading, 14);
  feeServiceNameLabel = label(c, {10, 48, 70, 26}, "套餐名称：");
  feeServiceNameLabel2 = label(c, {80, 52, W - 90, h1}, loading);
  feeServiceNameLabel2->numberOfLines = 0;
  priceLabel = label(c, {10, 52 + h1, W - 20, 26}, "资费价格：" + loading);
  // The caption sits 4 points above its text label.
  feeServiceItemLabel = label(c, {10, 52 + h1 + 26 - 4, 70, 26}, "对应服务：");
  feeServiceItemLabel2H = FeeServiceUserViewController::calcLableHeight(loading, 14);
  feeServiceItemLabel2 = label(c, {80, 52 + h1 + 26, W - 90, feeServiceItemLabel2H}, loading);
  feeServiceItemLabel2->numberOfLines = 0;
  feeServiceItemLabel2->lineBreakMode = ui::LineBreakMode::CharWrap;
  // The remark and user-section rows start at y 0, and placeBelowItems gives them their real tops.
  remarkLabel = label(c, {10, 0, 42, 26}, "备注：");
  remarkLabel2 = label(c, {52, 0, W - 62, 26}, loading);
  userInfoLabel = label(c, {10, 0, W - 20, 26}, "用户基础信息", "#000000");
  schoolNameLabel = label(c, {10, 0, W - 20, 26}, "订购学校：" + loading);
  classNameLabel = label(c, {10, 0, W - 20, 26}, "所在班级：" + loading);
  studentNameLabel = label(c, {10, 0, W - 20, 26}, "学生姓名：" + loading);

  searchBtn = ui::Button::make({10, 0, W - 20, 44});
  searchBtn->setTitle("业务量查询");
  ButtonStyleUtil::setStepBtnButtonStyle({searchBtn, nullptr});
  searchBtn->addTarget<FeeServiceUserViewController>(
      controller, ui::ControlEvent::TouchUpInside,
      [](FeeServiceUserViewController& s, ui::Control&) { s.search(); });
  c->addSubview(searchBtn);
  unRegBtn = ui::Button::make({10, 0, W - 20, 44});
  unRegBtn->setTitle("退订");
  ButtonStyleUtil::setRedBtnButtonStyle({unRegBtn});
  unRegBtn->addTarget<FeeServiceUserViewController>(
      controller, ui::ControlEvent::TouchUpInside,
      [](FeeServiceUserViewController& s, ui::Control&) { s.unRegister(); });
  c->addSubview(unRegBtn);
  placeBelowItems();

  // Called last, because the completions write into the labels built above.
  controller->load();
  return containerView;
}

void FeeServiceUserViewControllerLayout::relayout(const std::string& itemsText) {
  // The item label takes the height of the real text, measured with the same W − 90 width rule.
  StyleUtil::setViewHeight(feeServiceItemLabel2,
                           FeeServiceUserViewController::calcLableHeight(itemsText, 14));
  placeBelowItems();
}

// Each view starts at the bottom of the one above; the user section and "退订" keep 8 apart.
void FeeServiceUserViewControllerLayout::placeBelowItems() {
  StyleUtil::setViewTop(remarkLabel, bottom(feeServiceItemLabel2));
  StyleUtil::setViewTop(remarkLabel2, remarkLabel->frame().y());
  // If the item label ends at 200, the remark starts at 200 and the user section at 234: 200 + 26
  // + 8.
  StyleUtil::setViewTop(userInfoLabel, bottom(remarkLabel2) + 8);
  StyleUtil::setViewTop(schoolNameLabel, bottom(userInfoLabel));
  StyleUtil::setViewTop(classNameLabel, bottom(schoolNameLabel));
  StyleUtil::setViewTop(studentNameLabel, bottom(classNameLabel));
  StyleUtil::setViewTop(searchBtn, bottom(studentNameLabel));
  StyleUtil::setViewTop(unRegBtn, bottom(searchBtn) + 8);
}

void FeeServiceUserViewControllerLayout::drawSeparator() {
  // Any earlier line is removed first, so repeated calls leave only one separator.
  if (separatorLine) separatorLine->removeFromSuperview();
  // The line is drawn 5 points below the remark label's bottom and spans the screen width.
  separatorLine = StyleUtil::drawLine(
      containerView, {0, bottom(remarkLabel) + 5, ui::Screen::bounds().width(), 0.5});
}

}  // namespace ql
