/*
 * Builds the login screen's view tree in a fixed order: background, logos, tabs, input rows, links
 * and then the account picker, with every frame derived from the screen's width W and height H.
 * Each tappable label, image and button is wired through a member-function pointer to an action of
 * the screen, with the touched view as the sender. The layout is also the delegate of the three
 * text fields. Their tags tell them apart, and the tag that last began editing decides which end
 * of editing slides the views back down.
 */
#include "account/LoginViewControllerLayout.h"

#include <cmath>
#include <functional>

#include "account/LoginViewController.h"
#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/StyleUtil.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Gesture.h"

namespace ql {
namespace {

using Action = void (LoginViewController::*)(ui::View*);

const ui::Color& color(const char* text) {
  return AppColor::sharedAppColor().colorWithString(text);
}

// A null textColor keeps the label's default colour, as the picker bar's title does.
std::shared_ptr<ui::Label> makeLabel(ui::Rect frame, const std::string& text, double size,
                                     const char* textColor, ui::TextAlignment alignment) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->font = ui::Font::system(size);
  if (textColor) label->textColor = color(textColor);
  label->alignment = alignment;
  return label;
}

ui::View::Ptr makeColoured(ui::Rect frame, const char* background) {
  auto v = std::make_shared<ui::View>(frame);
  v->setBackgroundColor(color(background));
  return v;
}

// A single-tap recogniser on a label or image view sending `action` to the screen.
void onTap(const ui::View::Ptr& view, const std::shared_ptr<LoginViewController>& screen,
           Action action) {
  // Enabled so the recogniser gets touches on labels and image views. The view itself, not the
  // recogniser, is passed as the sender.
  view->setUserInteractionEnabled(true);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  ui::View* sender = view.get();
  tap->addTarget<LoginViewController>(
      screen,
      [action, sender](LoginViewController& s, ui::GestureRecognizer&) { (s.*action)(sender); });
  view->addGestureRecognizer(tap);
}

// Fires on a touch released inside the button, and the control is passed as the sender.
void onTouchUp(const std::shared_ptr<ui::Button>& button,
               const std::shared_ptr<LoginViewController>& screen, Action action) {
  button->addTarget<LoginViewController>(
      screen, ui::ControlEvent::TouchUpInside,
      [action](LoginViewController& s, ui::Control& c) { (s.*action)(&c); });
}

std::shared_ptr<ui::ImageView> makeImage(ui::Rect frame, const std::string& name) {
  auto image = std::make_shared<ui::ImageView>(frame);
  image->setImageNamed(name);
  return image;
}

}  // namespace

// Tags are 0 for the username, 1 for the password and 2 for the code, and the delegate methods
// below go by them. shared_from_this needs the layout to be owned by a shared_ptr before building,
// as viewDidLoad's make_shared does; otherwise it throws std::bad_weak_ptr.
std::shared_ptr<ui::TextField> LoginViewControllerLayout::makeField(ui::Rect frame, int tag,
                                                                    const std::string& placeholder,
                                                                    ui::ReturnKeyType returnKey,
                                                                    bool secure) {
  auto field = std::make_shared<ui::TextField>(frame);
  field->setTag(tag);
  field->placeholder = placeholder;
  field->returnKeyType = returnKey;
  field->secureTextEntry = secure;
  field->clearButtonMode = ui::ViewMode::WhileEditing;
  field->keyboardType = ui::KeyboardType::ASCII;
  field->autocapitalization = false;
  field->autocorrection = false;
  field->setDelegate(shared_from_this());
  return field;
}

ui::View::Ptr LoginViewControllerLayout::m_InitView(
    const std::shared_ptr<LoginViewController>& screen) {
  // Stored weakly, before anything else, because textFieldShouldReturn later reads the screen's
  // mode through it.
  screen_ = screen;
  const ui::Rect screenBounds = ui::Screen::bounds();
  const double W = screenBounds.width(), H = screenBounds.height();
  // Created before the build steps, which all add to it. Their order is the stacking order, so the
  // picker and its bar, added last, lie over every other view.
  containerView = std::make_shared<ui::View>(ui::Rect{0, 0, W, H});
  bgImageView = makeImage({0, 0, W, H}, "login_bg");
  containerView->addSubview(bgImageView);
  buildLogos(W);
  buildTabs(screen, W);
  buildRows(screen, W);
  buildLinks(screen, W, H);
  buildPicker(screen, W, H);
  return containerView;
}

// Each logo sits at the origin of its shimmer holder, which springLogos relies on. The normal
// holder is centred, so with W 375 it starts at (375 - 60) / 2 = 157.5. The experience holder
// stays at x 400 whatever the width.
void LoginViewControllerLayout::buildLogos(double W) {
  auto shimmer = [](ui::Rect frame, const std::shared_ptr<ui::ImageView>& logo) {
    auto holder = std::make_shared<ui::ShimmerView>(frame);
    holder->setContentView(logo);
    holder->opacity = 0.6;
    holder->speed = 80;
    holder->shimmering = true;
    return holder;
  };
  logoImageView = makeImage({0, 0, 60, 61.5}, "login_logo01.png");
  logoHolder = shimmer({(W - 60) / 2, 80, 60, 61.5}, logoImageView);
  containerView->addSubview(logoHolder);
  // With W 375 the arrow starts at 347, and the right-aligned label spans 247 to 347, ending where
  // the arrow begins.
  youkeArrow = makeImage({W - 28, 22, 21, 18}, "icon_login_arrow");
  containerView->addSubview(youkeArrow);
  youkeLabel = makeLabel({W - 128, 20, 100, 20}, "首页", 14, "#8e8e8e", ui::TextAlignment::Right);
  containerView->addSubview(youkeLabel);
  logoImage4ExpView = makeImage({0, 0, 60, 81}, "login_logo02.png");
  logo4ExpHolder = shimmer({400, 80, 60, 81}, logoImage4ExpView);
  containerView->addSubview(logo4ExpHolder);
}

void LoginViewControllerLayout::buildTabs(const std::shared_ptr<LoginViewController>& screen,
                                          double W) {
  onTap(youkeArrow, screen, &LoginViewController::youkeIndex);
  onTap(youkeLabel, screen, &LoginViewController::youkeIndex);
  const bool smsMode = screen->isVerifyCodeLogin;
  // B is half the tab bar's width: with W 375, (375 - 24) / 2 = 175.5. The 1-wide separator at B -
  // 0.5 straddles the middle.
  const double B = (W - 24) / 2;
  loginTypeLayout = std::make_shared<ui::View>(ui::Rect{12, 161.5, W - 24, 44});
  loginTypeLayout->setBackgroundColor(ui::Color::clear());
  yzmdl = makeLabel({0, 0, B, 34}, "短信验证码登录", 16, "#00a3ef", ui::TextAlignment::Center);
  onTap(yzmdl, screen, &LoginViewController::verifyCodeLogin);
  // Inset 10 on each side of the left tab, giving 175.5 - 20 = 155.5 wide. It shows only in the
  // SMS mode, while underline2, inset 29 into the right tab, shows only in the password mode.
  underline1 = makeColoured({10, 34, B - 20, 3}, "#00a3ef");
  underline1->setHidden(!smsMode);
  tabSeparator = makeColoured({B - 0.5, 7, 1, 22}, "#9b9b9b");
  passworddl = makeLabel({B, 0, B, 34}, "密码登录", 16, "#00a3ef", ui::TextAlignment::Center);
  onTap(passworddl, screen, &LoginViewController::normalLogin);
  underline2 = makeColoured({B + 29, 34, B - 58, 3}, "#00a3ef");
  underline2->setHidden(smsMode);
  for (const auto& v :
       {ui::View::Ptr(yzmdl), underline1, tabSeparator, ui::View::Ptr(passworddl), underline2}) {
    loginTypeLayout->addSubview(v);
  }
  containerView->addSubview(loginTypeLayout);
}

void LoginViewControllerLayout::buildRows(const std::shared_ptr<LoginViewController>& screen,
                                          double W) {
  const bool smsMode = screen->isVerifyCodeLogin;
  // The shared look of the three input rows; W is captured by reference from this call.
  auto row = [&](double y) {
    auto v = std::make_shared<ui::View>(ui::Rect{0, y, W, 44});
    v->setBackgroundColor(ui::Color::white());
    v->setCornerRadius(4);
    v->setAlpha(0.9);
    return v;
  };
  usernameLayout = row(210.5);
  StyleUtil::drawLine(usernameLayout, {0, 0, W, 0.5});
  StyleUtil::drawLine(usernameLayout, {0, 43.5, W, 0.5});
  usernameIcon = makeImage({0, 0.5, 110, 43}, "bg_login_zhanghao.png");
  usernameLayout->addSubview(usernameIcon);
  usernameEdit = makeField({52, 0, W - 52, 44}, 0, smsMode ? "手机号" : "用户名/手机号码",
                           ui::ReturnKeyType::Next, false);
  usernameLayout->addSubview(usernameEdit);
  containerView->addSubview(usernameLayout);

  passwordLayout = row(254.5);
  StyleUtil::drawLine(passwordLayout, {0, 44, W, 0.5});
  passwordIcon = makeImage({0, 0, 110, 44}, "bg_login_mima.png");
  passwordLayout->addSubview(passwordIcon);
  passwordEdit = makeField({52, 0, W - 52, 44}, 1, "请输入密码", ui::ReturnKeyType::Done, true);
  passwordLayout->addSubview(passwordEdit);
  passwordLayout->setHidden(smsMode);
  containerView->addSubview(passwordLayout);

  // The code row takes the password row's frame at y 254.5, and the mode keeps exactly one of them
  // visible.
  verifycodeLayout = row(254.5);
  StyleUtil::drawLine(verifycodeLayout, {0, 44, W, 0.5});
  verifycodeLayout->addSubview(makeImage({0, 0, 110, 44}, "bg_login_mima.png"));
  // W - 162 leaves room for the get-code button: with W 375 the field spans 52 to 265 and the
  // 80-wide button spans 287 to 367.
  verifycodeEdit = makeField({52, 0, W - 162, 44}, 2, "验证码", ui::ReturnKeyType::Done, true);
  verifycodeLayout->addSubview(verifycodeEdit);
  verifyButton = ui::Button::make({W - 88, 3, 80, 38});
  verifyButton->setTitle("获取验证码");
  verifyButton->setCornerRadius(4);
  onTouchUp(verifyButton, screen, &LoginViewController::yzmBtnClick);
  // The null entry ends the list, since setYzmBtnButtonStyle stops at the first absent button.
  setYzmBtnButtonStyle({verifyButton, nullptr});
  verifycodeLayout->addSubview(verifyButton);
  verifycodeLayout->setHidden(!smsMode);
  containerView->addSubview(verifycodeLayout);

  loginBtn = ui::Button::make({12, 314.5, W - 24, 44});
  loginBtn->setTitle("登录");
  ButtonStyleUtil::setStepBtnButtonStyle({loginBtn, nullptr});
  onTouchUp(loginBtn, screen, &LoginViewController::loginBtnClick);
  containerView->addSubview(loginBtn);
}

void LoginViewControllerLayout::buildLinks(const std::shared_ptr<LoginViewController>& screen,
                                           double W, double H) {
  forgetPasswordLabel =
      makeLabel({W - 112, 370.5, 100, 20}, "忘记密码?", 14, "#8e8e8e", ui::TextAlignment::Right);
  onTap(forgetPasswordLabel, screen, &LoginViewController::forgetPassword);
  containerView->addSubview(forgetPasswordLabel);
  // The bottom links sit on either side of this 1-wide divider at W / 2 - 0.5. The register link
  // ends 12 left of the centre and the subscription link starts 12 right of it.
  bottomDivider = makeImage({W / 2 - 0.5, H - 50, 1, 30}, "bg_line_shu");
  containerView->addSubview(bottomDivider);
  zhuceLabel = makeLabel({W / 2 - 112, H - 45, 100, 20}, "注册新用户", 14, "#00a3ef",
                         ui::TextAlignment::Right);
  onTap(zhuceLabel, screen, &LoginViewController::zhuceQmr);
  containerView->addSubview(zhuceLabel);
  zhuceUnderline = makeColoured({W / 2 - 84, H - 25, 72, 1}, "#00a3ef");
  containerView->addSubview(zhuceUnderline);
  openLabel = makeLabel({W / 2 + 12, H - 45, 100, 20}, "开通青萝学", 14, "#00a3ef",
                        ui::TextAlignment::Left);
  onTap(openLabel, screen, &LoginViewController::openBtnClick);
  containerView->addSubview(openLabel);
  openUnderline = makeColoured({W / 2 + 11, H - 25, 72, 1}, "#00a3ef");
  containerView->addSubview(openUnderline);
  // Same frame as openLabel. tyQmr hides the subscription link and shows this one, and normalQmr
  // does the reverse.
  normalQmrLabel = makeLabel({W / 2 + 12, H - 45, 100, 20}, "正式用户登录", 14, "#06739d",
                             ui::TextAlignment::Right);
  onTap(normalQmrLabel, screen, &LoginViewController::normalQmr);
  normalQmrLabel->setHidden(true);
  containerView->addSubview(normalQmrLabel);
}

void LoginViewControllerLayout::buildPicker(const std::shared_ptr<LoginViewController>& screen,
                                            double W, double H) {
  // A 216-tall picker on the bottom edge, with its 44-tall bar just above. With H 667 they start
  // at 451 and 407.
  uIPickerView = std::make_shared<ui::PickerView>(ui::Rect{0, H - 216, W, 216});
  uIPickerView->setBackgroundColor(ui::Color::white());
  containerView->addSubview(uIPickerView);
  uIPickerViewBar = std::make_shared<ui::View>(ui::Rect{0, H - 260, W, 44});
  uIPickerViewBar->setBackgroundColor(ui::Color::white());
  uIPickerViewBarCancelBtn = ui::Button::make({5, 6, 60, 30});
  uIPickerViewBarCancelBtn->setTitle("取消");
  uIPickerViewBarOkBtn = ui::Button::make({W - 65, 6, 60, 30});
  uIPickerViewBarOkBtn->setTitle("确定");
  ButtonStyleUtil::setPickerBarButtonStyle(
      {uIPickerViewBarCancelBtn, uIPickerViewBarOkBtn, nullptr});
  onTouchUp(uIPickerViewBarCancelBtn, screen, &LoginViewController::picViewBarCancelClick);
  onTouchUp(uIPickerViewBarOkBtn, screen, &LoginViewController::pickViewBarOkBtnClick);
  uIPickerViewBarTitle =
      makeLabel({65, 6, W - 130, 30}, "选择登录用户", 14, nullptr, ui::TextAlignment::Center);
  uIPickerViewBar->addSubview(uIPickerViewBarCancelBtn);
  uIPickerViewBar->addSubview(uIPickerViewBarOkBtn);
  uIPickerViewBar->addSubview(uIPickerViewBarTitle);
  containerView->addSubview(uIPickerViewBar);
  // Built hidden; the picker appears only through showPickView(true).
  showPickView(false);
}

void LoginViewControllerLayout::showPickView(bool flag) {
  uIPickerView->setHidden(!flag);
  uIPickerViewBar->setHidden(!flag);
}

ui::ImagePtr LoginViewControllerLayout::drawImageWithColor(const ui::Color& c) {
  // Made stretchable by the caller, so one small image can fill a button of any size.
  return ui::Image::withColor(c, {80, 38}, ui::Screen::scale());
}

void LoginViewControllerLayout::setYzmBtnButtonStyle(
    const std::vector<std::shared_ptr<ui::Button>>& buttons) {
  // One flat background image per state. The white title is set for Normal only.
  const std::pair<int, const char*> looks[] = {{ui::ControlState::Normal, "#03a9f5"},
                                               {ui::ControlState::Highlighted, "#00688f"},
                                               {ui::ControlState::Disabled, "#888888"}};
  for (const auto& button : buttons) {
    // Stops at the first null entry, so any buttons after it are left unstyled.
    if (!button) break;
    button->setClipsToBounds(true);
    button->titleLabel().font = ui::Font::system(14);
    button->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    for (const auto& [state, hex] : looks) {
      button->setBackgroundImage(drawImageWithColor(color(hex))->stretchable(), state);
    }
  }
}

void LoginViewControllerLayout::textFieldDidBeginEditing(ui::TextField& field) {
  // Records which field began editing, so that only that field's end of editing undoes the shift
  // below.
  prewTag_ = field.tag();
  prewMoveY_ = 15;
  // The views rise by 25 and grow by 15, so a 667-tall container moves to y -25 with height 682.
  const double shift = prewMoveY_ + 10;
  ui::View::animate(
      kShiftSeconds,
      [&] {
        ui::Rect f = containerView->frame();
        containerView->setFrame({f.x(), f.y() - shift, f.width(), f.height() + prewMoveY_});
        ui::Rect y = youkeLabel->frame();
        // At 50 inside a container lifted by 25, the visitor label stays at 25 on screen, where it
        // was before.
        youkeLabel->setFrame({y.x(), 50, y.width(), y.height()});
      },
      {}, 0, "ResizeView");
}

void LoginViewControllerLayout::textFieldDidEndEditing(ui::TextField& field) {
  // An end of editing from a field other than the one that last began is ignored, so the container
  // is not lowered for a shift that field did not start.
  if (field.tag() != prewTag_) return;
  const double shift = prewMoveY_ + 10;
  ui::View::animate(
      kShiftSeconds,
      [&] {
        ui::Rect f = containerView->frame();
        containerView->setFrame({f.x(), f.y() + shift, f.width(), f.height() - prewMoveY_});
        ui::Rect y = youkeLabel->frame();
        youkeLabel->setFrame({y.x(), 25, y.width(), y.height()});
      },
      {}, 0, "ResizeView");
  // Resigns only if the field still has focus, since this can also run after a resign.
  if (field.isFirstResponder()) field.resignFirstResponder();
}

bool LoginViewControllerLayout::textFieldShouldReturn(ui::TextField& field) {
  // Next on the username field moves the focus instead of closing the keyboard.
  if (field.tag() == 0) {
    // The code field takes the focus in the SMS-code mode: the password row is hidden there.
    auto screen = screen_.lock();
    // If the screen is gone, the password field takes the focus.
    const bool smsMode = screen && screen->isVerifyCodeLogin;
    (smsMode ? verifycodeEdit : passwordEdit)->becomeFirstResponder();
    return true;
  }
  // Done resigns the field, and the shift itself is undone by textFieldDidEndEditing when that
  // field's editing ends.
  field.resignFirstResponder();
  ui::Rect y = youkeLabel->frame();
  youkeLabel->setFrame({y.x(), 25, y.width(), y.height()});
  return true;
}

}  // namespace ql
