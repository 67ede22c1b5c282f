/*
 * Builds the phone-verification views on a container sized to the screen below the bars. The phone
 * row and the code row are stacked from `kRowTop`, the code button sits inside the code row's
 * right end, three hairlines frame the rows and "下一步" follows below them. Each view is kept in a
 * member so the screen can read the fields and restyle the button. The last steps wire the two
 * buttons' taps and both fields' delegate to the controller.
 */
#include "subscription/Step1ViewControllerLayout.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/StyleUtil.h"
#include "media/ImageUtil.h"
#include "subscription/Step1ViewController.h"

namespace ql {
namespace {

// Every colour here goes through the shared `AppColor` parser.
ui::Color color(const char* hex) { return AppColor::sharedAppColor().colorWithString(hex); }

// A white row with its caption and a field from x 75 to the given right edge.
ui::View::Ptr row(double top, double width, const char* caption,
                  const std::shared_ptr<ui::TextField>& field, double fieldRight) {
  auto view =
      std::make_shared<ui::View>(ui::Rect{0, top, width, Step1ViewControllerLayout::kRowHeight});
  view->setBackgroundColor(ui::Color::white());
  auto label =
      std::make_shared<ui::Label>(ui::Rect{15, 0, 60, Step1ViewControllerLayout::kRowHeight});
  label->font = ui::Font::system(15);
  label->setText(caption);
  view->addSubview(label);
  field->setFrame({75, 0, fieldRight - 75, Step1ViewControllerLayout::kRowHeight});
  field->font = ui::Font::system(14);
  field->clearButtonMode = ui::ViewMode::WhileEditing;
  field->autocapitalization = false;
  field->autocorrection = false;
  view->addSubview(field);
  return view;
}

}  // namespace

ui::View::Ptr Step1ViewControllerLayout::m_InitView(
    const std::shared_ptr<Step1ViewController>& controller) {
  // 64 points are taken off the height for the bars above the content.
  const double W = ui::Screen::bounds().width(), H = ui::Screen::bounds().height() - 64;
  containerView = std::make_shared<ui::View>(ui::Rect{0, 0, W, H});
  containerView->setBackgroundColor(color("#ededf3"));

  phoneField = std::make_shared<ui::TextField>();
  phoneField->placeholder = "请输入手机号码";
  phoneField->returnKeyType = ui::ReturnKeyType::Next;
  phoneField->keyboardType = ui::KeyboardType::Phone;
  phoneRow = row(kRowTop, W, "手机号", phoneField, W - 15);
  containerView->addSubview(phoneRow);

  codeField = std::make_shared<ui::TextField>();
  codeField->placeholder = "验证码";
  codeField->returnKeyType = ui::ReturnKeyType::Done;
  codeField->keyboardType = ui::KeyboardType::NumbersAndPunctuation;
  // The field ends at W - 98, 5 points short of the button at W - 93; on a 375-wide screen the
  // field spans 75 to 277 and the button spans 282 to 367.
  codeRow = row(kRowTop + kRowHeight, W, "验证码", codeField, W - 8 - 85 - 5);
  containerView->addSubview(codeRow);

  // At y 4 with height 35, the button leaves 4 points above and below inside the 43-high row.
  yzmBtn = ui::Button::make({W - 8 - 85, 4, 85, 35});
  yzmBtn->setTitle("获取验证码");
  yzmBtn->setTitleColor(ui::Color::white());
  yzmBtn->titleLabel().font = ui::Font::system(kCodeFontSize);
  yzmBtn->setBackgroundImage(ImageUtil::createImageWithColor(color("#03a9f5"))->stretchable());
  yzmBtn->setBackgroundImage(ImageUtil::createImageWithColor(color("#00688f"))->stretchable(),
                             ui::ControlState::Highlighted);
  // The grey disabled background is what shows during the countdown, while the button is disabled.
  yzmBtn->setBackgroundImage(ImageUtil::createImageWithColor(color("#888888"))->stretchable(),
                             ui::ControlState::Disabled);
  yzmBtn->setClipsToBounds(true);
  codeRow->addSubview(yzmBtn);

  StyleUtil::drawLine(containerView, {0, kRowTop, W, 0.5});
  // The middle line starts at x 10, leaving a gap at the left between the rows; it still ends at
  // W.
  StyleUtil::drawLine(containerView, {10, kRowTop + kRowHeight - 0.5, W - 10, 0.5});
  StyleUtil::drawLine(containerView, {0, kRowTop + 2 * kRowHeight - 0.5, W, 0.5});

  // The rows end at 16 + 2 × 43 = 102, so the button sits 20 points below them.
  nextBtn = ui::Button::make({12, 122, W - 24, 43});
  nextBtn->setTitle("下一步");
  ButtonStyleUtil::setStepBtnButtonStyle({nextBtn, nullptr});
  containerView->addSubview(nextBtn);

  using S = Step1ViewController;
  // The targets take the controller, and the tap closures call its click handlers.
  yzmBtn->addTarget<S>(controller, ui::ControlEvent::TouchUpInside,
                       [](S& s, ui::Control&) { s.yzmBtnClick(); });
  nextBtn->addTarget<S>(controller, ui::ControlEvent::TouchUpInside,
                        [](S& s, ui::Control&) { s.nextStepBtnClick(); });
  phoneField->setDelegate(controller);
  codeField->setDelegate(controller);
  return containerView;
}

}  // namespace ql
