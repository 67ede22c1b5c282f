// The login screen's views: the two initial looks, the frames, the fields, the get-code button's
// look and the keyboard shift.
#include "account/LoginViewControllerLayout.h"

#include "account/LoginScreenFixture.h"
#include "platform/ui/Animation.h"

namespace ql {
namespace {

class LoginLayoutTest : public test::LoginScreenFixture {};

using test::shows;

// Covers both starting modes, taken from the stored record's isVerifyCodeLogin text. Each case
// pops its screen so the next open builds a fresh one.
TEST_F(LoginLayoutTest, TheInitialModeChoosesRowsUnderlinesAndPlaceholder) {
  struct Case {
    bool lastBySms;
    bool codeRow;
    const char* placeholder;
  };
  for (const Case c : {Case{true, true, "手机号"}, Case{false, false, "用户名/手机号码"}}) {
    // The flag is stored as text, and only "true" selects the SMS mode.
    storeLastUser([&](LoginedUser& u) { u.isVerifyCodeLogin = c.lastBySms ? "true" : "false"; });
    auto s = open();
    auto& l = L(s);
    SCOPED_TRACE(c.placeholder);
    EXPECT_EQ(s->isVerifyCodeLogin, c.lastBySms);
    EXPECT_EQ(shows(l.verifycodeLayout), c.codeRow);
    EXPECT_EQ(shows(l.underline1), c.codeRow);
    EXPECT_EQ(shows(l.passwordLayout), !c.codeRow);
    EXPECT_EQ(shows(l.underline2), !c.codeRow);
    EXPECT_EQ(l.usernameEdit->placeholder, c.placeholder);
    EXPECT_TRUE(shows(l.forgetPasswordLabel));
    EXPECT_FALSE(shows(l.normalQmrLabel));
    EXPECT_FALSE(shows(l.uIPickerView));
    EXPECT_FALSE(shows(l.uIPickerViewBar));
    // The get-code button can be reached only while its row is shown.
    EXPECT_EQ(ui::driver::reaches(l.verifyButton), c.codeRow);
    nav->pop(false);
  }
}

// Expected frames follow from W 375 and H 667: the logo holder at (375 - 60) / 2 = 157.5, the
// picker at 667 - 216 = 451, and its bar 44 above that, at 407.
TEST_F(LoginLayoutTest, FramesAtTheDefaultScreenSize) {
  auto s = open();
  auto& l = L(s);
  // Every expected frame below depends on this size.
  ASSERT_EQ(ui::Screen::bounds(), (ui::Rect{0, 0, 375, 667}));
  const std::pair<ui::View::Ptr, ui::Rect> frames[] = {
      {l.containerView, {0, 0, 375, 667}},
      {l.logoHolder, {157.5, 80, 60, 61.5}},
      {l.logo4ExpHolder, {400, 80, 60, 81}},
      {l.youkeArrow, {347, 22, 21, 18}},
      {l.youkeLabel, {247, 20, 100, 20}},
      {l.loginTypeLayout, {12, 161.5, 351, 44}},
      {l.yzmdl, {0, 0, 175.5, 34}},
      {l.underline1, {10, 34, 155.5, 3}},
      {l.tabSeparator, {175, 7, 1, 22}},
      {l.passworddl, {175.5, 0, 175.5, 34}},
      {l.underline2, {204.5, 34, 117.5, 3}},
      {l.usernameLayout, {0, 210.5, 375, 44}},
      {l.usernameEdit, {52, 0, 323, 44}},
      {l.passwordLayout, {0, 254.5, 375, 44}},
      {l.passwordEdit, {52, 0, 323, 44}},
      {l.verifycodeLayout, {0, 254.5, 375, 44}},
      {l.verifycodeEdit, {52, 0, 213, 44}},
      {l.verifyButton, {287, 3, 80, 38}},
      {l.loginBtn, {12, 314.5, 351, 44}},
      {l.forgetPasswordLabel, {263, 370.5, 100, 20}},
      {l.bottomDivider, {187, 617, 1, 30}},
      {l.zhuceLabel, {75.5, 622, 100, 20}},
      {l.zhuceUnderline, {103.5, 642, 72, 1}},
      {l.openLabel, {199.5, 622, 100, 20}},
      {l.openUnderline, {198.5, 642, 72, 1}},
      {l.normalQmrLabel, {199.5, 622, 100, 20}},
      {l.uIPickerView, {0, 451, 375, 216}},
      {l.uIPickerViewBar, {0, 407, 375, 44}},
      {l.uIPickerViewBarCancelBtn, {5, 6, 60, 30}},
      {l.uIPickerViewBarOkBtn, {310, 6, 60, 30}},
      {l.uIPickerViewBarTitle, {65, 6, 245, 30}},
  };
  for (const auto& [view, frame] : frames) EXPECT_EQ(view->frame(), frame) << view->className();
  // The normal logo's centre in its 60-wide holder, the value normalQmr springs it back to.
  EXPECT_EQ(l.logoImageView->center().x, 30);
  EXPECT_EQ(l.logoHolder->speed, 80);
  EXPECT_EQ(l.logoHolder->opacity, 0.6);
  EXPECT_TRUE(l.logo4ExpHolder->shimmering);
  // The experience logo lies beyond the right edge of a 375-point screen.
  EXPECT_GT(l.logo4ExpHolder->convertRectTo(l.logo4ExpHolder->bounds(), nullptr).x(), 375);
  EXPECT_EQ(l.yzmdl->text, "短信验证码登录");
  EXPECT_EQ(l.zhuceLabel->alignment, ui::TextAlignment::Right);
  EXPECT_EQ(l.uIPickerViewBarTitle->text, "选择登录用户");
}

TEST_F(LoginLayoutTest, FieldsAndTheGetCodeLook) {
  auto s = open();
  auto& l = L(s);
  struct Field {
    std::shared_ptr<ui::TextField> field;
    int tag;
    ui::ReturnKeyType key;
    bool secure;
  };
  for (const auto& f : {Field{l.usernameEdit, 0, ui::ReturnKeyType::Next, false},
                        Field{l.passwordEdit, 1, ui::ReturnKeyType::Done, true},
                        Field{l.verifycodeEdit, 2, ui::ReturnKeyType::Done, true}}) {
    EXPECT_EQ(f.field->tag(), f.tag);
    EXPECT_EQ(f.field->returnKeyType, f.key);
    EXPECT_EQ(f.field->secureTextEntry, f.secure);
    EXPECT_EQ(f.field->keyboardType, ui::KeyboardType::ASCII);
    EXPECT_EQ(f.field->clearButtonMode, ui::ViewMode::WhileEditing);
    EXPECT_FALSE(f.field->autocapitalization);
    EXPECT_FALSE(f.field->autocorrection);
  }
  auto b = l.verifyButton;
  EXPECT_EQ(b->currentTitle(), "获取验证码");
  EXPECT_EQ(b->titleLabel().font, ui::Font::system(14));
  EXPECT_TRUE(b->clipsToBounds());
  // The same colours as the hex texts in setYzmBtnButtonStyle, fully opaque.
  const std::pair<int, std::array<uint8_t, 4>> looks[] = {
      {ui::ControlState::Normal, {0x03, 0xa9, 0xf5, 255}},
      {ui::ControlState::Highlighted, {0x00, 0x68, 0x8f, 255}},
      {ui::ControlState::Disabled, {0x88, 0x88, 0x88, 255}}};
  for (const auto& [state, rgba] : looks) {
    auto image = b->backgroundImage(state);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (ui::Size{80, 38}));
    // These insets leave a 1 x 1 stretch area: 19 + 18 + 1 = 38 high and 40 + 39 + 1 = 80 wide.
    EXPECT_EQ(image->capInsets(), (ui::EdgeInsets{19, 40, 18, 39}));
    EXPECT_EQ(image->pixel(10, 10), rgba) << state;
  }
}

// Focusing lifts the container by 25 and grows it by 15. Next to the password field leaves it
// there, and Done ends the password field's editing, returning it to y 0 and height 667.
TEST_F(LoginLayoutTest, TypingShiftsTheViewsOnceAndDoneBringsThemBack) {
  auto s = open();  // password mode
  auto& l = L(s);
  ASSERT_TRUE(ui::driver::focus(l.usernameEdit));
  // The shift runs as a 0.3-second block animation keyed "ResizeView".
  const auto* anim = ui::Animator::shared().last("block");
  ASSERT_TRUE(anim);
  EXPECT_EQ(anim->key, "ResizeView");
  EXPECT_EQ(anim->duration, 0.3);
  // Just past kShiftSeconds, so the animation has finished.
  advance(0.31);
  // 667 + 15 = 682 high, at y -(15 + 10) = -25.
  EXPECT_EQ(l.containerView->frame(), (ui::Rect{0, -25, 375, 682}));
  EXPECT_EQ(l.youkeLabel->frame().y(), 50);

  // Next, because the username field has tag 0.
  ASSERT_TRUE(ui::driver::pressReturn(l.usernameEdit));  // Next
  EXPECT_TRUE(l.passwordEdit->isFirstResponder());
  advance(0.31);
  EXPECT_EQ(l.containerView->frame(), (ui::Rect{0, -25, 375, 682}));

  ASSERT_TRUE(ui::driver::pressReturn(l.passwordEdit));  // Done
  advance(0.31);
  EXPECT_FALSE(l.passwordEdit->isFirstResponder());
  EXPECT_EQ(l.containerView->frame(), (ui::Rect{0, 0, 375, 667}));
  EXPECT_EQ(l.youkeLabel->frame().y(), 25);
}

// With the password row hidden, Next goes to the code field with tag 2.
TEST_F(LoginLayoutTest, NextInTheSmsModeFocusesTheCodeField) {
  storeLastUser([](LoginedUser& u) { u.isVerifyCodeLogin = "true"; });
  auto s = open();
  auto& l = L(s);
  ASSERT_TRUE(ui::driver::focus(l.usernameEdit));
  ASSERT_TRUE(ui::driver::pressReturn(l.usernameEdit));
  EXPECT_TRUE(l.verifycodeEdit->isFirstResponder());
  EXPECT_FALSE(l.passwordEdit->isFirstResponder());
  // A touch outside the fields ends editing and the views slide back.
  ASSERT_TRUE(ui::driver::tapPoint({5, 100}));
  advance(0.31);
  EXPECT_FALSE(l.verifycodeEdit->isFirstResponder());
  EXPECT_EQ(l.containerView->frame(), (ui::Rect{0, 0, 375, 667}));
}

}  // namespace
}  // namespace ql
