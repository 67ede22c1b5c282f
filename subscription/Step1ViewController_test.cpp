/*
 * Drives `Step1ViewController` against the fixture's fake server, clock and UI driver, and checks
 * toasts, focus, the button's countdown, the requests sent and which screen ends on top. `open`
 * presents a fresh screen with the chosen path. `requestCode` types a phone, taps the code button
 * and waits for the send. `validate` types the code the peer issued and taps "下一步". As the cases
 * use them, the peer refuses a short number and answers the hall look-up with two orders for
 * 13700000002, one for 13700000001 and none for 13700000003.
 */
#include "subscription/Step1ViewController.h"

#include "subscription/HallsOrderStep2ViewController.h"
#include "subscription/HallsOrderStep3ViewController.h"
#include "subscription/RoadFixture.h"
#include "subscription/Step1ViewControllerLayout.h"
#include "subscription/Step2ViewController.h"
#include "testing/LogCapture.h"

namespace ql {
namespace {

constexpr const char* kSend = "/lb/sendVerifyCodeByPhone.htm";
constexpr const char* kValidate = "/lb/validateVerifyCode.htm";
constexpr const char* kOrders = "/act/getAdcOrderInfo.htm";

class Step1Test : public test::RoadFixture {
 protected:
  // Each call replaces `screen`, so a loop can open a fresh screen per case.
  std::shared_ptr<Step1ViewController> open(bool isJihuo) {
    screen = std::make_shared<Step1ViewController>();
    screen->isJihuo = isJihuo;
    presentFlow(screen);
    return screen;
  }
  Step1ViewControllerLayout& L() { return *screen->layout(); }
  void typePhone(const std::string& phone) { ASSERT_TRUE(ui::driver::type(L().phoneField, phone)); }
  // Asks for a code for `phone` and waits for the reply.
  void requestCode(const std::string& phone) {
    typePhone(phone);
    const size_t before = http().requestCount(kSend);
    ASSERT_TRUE(ui::driver::tap(L().yzmBtn));
    // Waits for one more send than before, so the helper also works after earlier sends in the
    // same test.
    ASSERT_TRUE(waitForRequests(kSend, before + 1));
    ASSERT_TRUE(settle());
  }
  // Types the code the peer issued and taps "下一步"; waits for the validation's answer.
  void validate(const std::string& phone) {
    auto code = issuedCode(phone);
    ASSERT_TRUE(code);
    ASSERT_TRUE(ui::driver::type(L().codeField, *code));
    ASSERT_TRUE(ui::driver::tap(L().nextBtn));
    // Expects the first validation in the log, so it is used once per opened screen, or after
    // `clearLog`.
    ASSERT_TRUE(waitForRequests(kValidate, 1));
    ASSERT_TRUE(overlayGone());
  }
  std::shared_ptr<Step1ViewController> screen;
};

TEST_F(Step1Test, BlankPhoneOrCodeMoveTheFocusAndSendNothing) {
  open(false);
  EXPECT_EQ(screen->title(), "获取验证码");
  EXPECT_TRUE(L().phoneField->isEditing());
  // W - 93 is W - 8 - 85: 8 points of margin and the 85-wide button.
  EXPECT_EQ(L().yzmBtn->frame(), ui::Rect(ui::Screen::bounds().width() - 93, 4, 85, 35));
  EXPECT_EQ(L().nextBtn->frame().y(), 122);

  struct Case {
    const char* phone;
    const char* code;
    bool codeButton;
    const char* toast;
    bool phoneFocused;
  };
  // First case: both blank, code button, phone message. Second: a phone of spaces counts as blank
  // for "下一步". Third: a phone but no code gives the code message and moves focus to the code
  // field.
  const Case cases[] = {{"", "", true, "请输入您的手机号码", true},
                        {"  ", "1234", false, "请输入您的手机号码", true},
                        {"13700000002", "", false, "请输入您收到的验证码", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toast);
    L().phoneField->setText(c.phone);
    L().codeField->setText(c.code);
    // Focus starts on the other field, so the test sees `refuse` move it.
    ASSERT_TRUE(ui::driver::focus(c.phoneFocused ? L().codeField : L().phoneField));
    ASSERT_TRUE(ui::driver::tap(c.codeButton ? L().yzmBtn : L().nextBtn));
    EXPECT_EQ(lastToast(), c.toast);
    EXPECT_EQ(L().phoneField->isEditing(), c.phoneFocused);
    EXPECT_EQ(L().codeField->isEditing(), !c.phoneFocused);
    // Each refusal records a toast with yOffset -50.
    EXPECT_EQ(ui::Hud::records().back().yOffset, -50);
  }
  ASSERT_TRUE(settle());
  // No case reaches the server.
  EXPECT_EQ(http().requestCount(), 0u);
}

TEST_F(Step1Test, TheCountdownRunsSixtySecondsOnTheButton) {
  open(false);
  requestCode("13700000002");
  auto& b = *L().yzmBtn;
  EXPECT_TRUE(L().codeField->isEditing());
  EXPECT_FALSE(b.isEnabled());
  // The reply has arrived: the first title reads 60, in the small font, and the code field has
  // focus.
  EXPECT_EQ(b.currentTitle(), "60秒后重新发送");
  EXPECT_EQ(b.titleLabel().font, ui::Font::system(10));
  advance(1);
  EXPECT_EQ(b.currentTitle(), "59秒后重新发送");
  // 1 + 58 seconds: the button still counts and stays disabled.
  advance(58);
  EXPECT_EQ(b.currentTitle(), "1秒后重新发送");
  EXPECT_FALSE(b.isEnabled());
  // The sixtieth second enables the button and restores its title and font.
  advance(1);
  EXPECT_TRUE(b.isEnabled());
  EXPECT_EQ(b.currentTitle(), "获取验证码");
  EXPECT_EQ(b.titleLabel().font, ui::Font::system(14));
  // The timer stopped: the screen is released with its stack.
  std::weak_ptr<Step1ViewController> weak = screen;
  // With the stack and the test's own references gone, only a timer still running could keep the
  // screen alive; `expired` shows it does not.
  flow->dismiss(false);
  flow.reset();
  screen.reset();
  advance(1);
  EXPECT_TRUE(weak.expired());
}

TEST_F(Step1Test, ARefusedCodeRequestShowsTheServersTextAndStartsNoCountdown) {
  open(false);
  // The toast carries the server's own text.
  requestCode("1370000");  // the peer refuses a short number
  EXPECT_EQ(lastToast(), "手机号码格式不正确");
  EXPECT_TRUE(L().yzmBtn->isEnabled());
  EXPECT_EQ(L().yzmBtn->currentTitle(), "获取验证码");
  EXPECT_FALSE(screen->isLoading());
}

TEST_F(Step1Test, FieldsRefuseTheSixteenthCharacterButTakeAnEarlierPaste) {
  open(false);
  for (const auto& field : {L().phoneField, L().codeField}) {
    // Fifteen characters fill the field; the sixteenth is refused at position 15, but a paste at
    // position 14 is taken whole, giving 21 characters.
    ASSERT_TRUE(ui::driver::type(field, "123456789012345"));
    EXPECT_FALSE(ui::driver::type(field, "6"));
    EXPECT_EQ(field->text(), "123456789012345");
    field->setSelectedRange({14, 0});
    EXPECT_TRUE(ui::driver::paste(field, "abcdef"));
    EXPECT_EQ(field->text(), "12345678901234abcdef5");
  }
  // Either return key only puts the code field's keyboard away.
  ASSERT_TRUE(ui::driver::focus(L().codeField));
  // Return leaves the code field, as both fields' return does.
  ASSERT_TRUE(ui::driver::pressReturn(L().codeField));
  EXPECT_FALSE(L().codeField->isEditing());
}

TEST_F(Step1Test, ATapWhileARequestRunsSendsNothing) {
  open(false);
  typePhone("13700000002");
  // The 200 ms delay keeps the send running while the next taps arrive.
  http().setFault("POST", kSend, {.delay = std::chrono::milliseconds(200)}, 1);
  ASSERT_TRUE(ui::driver::tap(L().yzmBtn));
  ASSERT_TRUE(http().blockUntilRequests(kSend, 1));
  // Called directly with an empty code field: the loading check comes first, so not even a toast
  // or validation is tried.
  screen->nextStepBtnClick();  // "下一步" while the code request runs
  L().yzmBtn->sendActions(ui::ControlEvent::TouchUpInside);
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(kSend), 1u);
  EXPECT_EQ(http().requestCount(kValidate), 0u);
}

TEST_F(Step1Test, ARefusedValidationWithoutMessageShowsTheFallback) {
  open(false);
  requestCode("13700000002");
  // A refusal without "message" falls back to the fixed text; the second try below gets the peer's
  // own refusal for a wrong code.
  http().replyOnce("POST", kValidate, peer::Reply::json({{"success", "0"}}));
  ASSERT_TRUE(ui::driver::type(L().codeField, "000000"));
  ASSERT_TRUE(ui::driver::tap(L().nextBtn));
  ASSERT_TRUE(waitForRequests(kValidate, 1));
  ASSERT_TRUE(overlayGone());
  EXPECT_EQ(lastToast(), "网络异常，请重试");
  EXPECT_TRUE(L().codeField->isEditing());
  // A refused validation pushes nothing.
  EXPECT_EQ(depth(), 2u);
  // A wrong code: the server's text.
  L().codeField->setText("000000");
  ASSERT_TRUE(ui::driver::tap(L().nextBtn));
  ASSERT_TRUE(waitForRequests(kValidate, 2));
  ASSERT_TRUE(overlayGone());
  EXPECT_EQ(lastToast(), "验证码错误");
}

TEST_F(Step1Test, TheClientPathHandsOverExactlyTheValidatedPhone) {
  test::LogCapture log;
  open(false);
  requestCode("13700000009");
  validate("13700000009");
  auto form = top<Step2ViewController>();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->phone, "13700000009");
  const auto sent = http().lastRequest(kValidate);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->method, "POST");
  // The pair travels in the query of a POST with an empty body, phone first.
  EXPECT_EQ(sent->rawBody, "");
  EXPECT_EQ(sent->rawQuery, "phone=13700000009&verifyCode=" + *issuedCode("13700000009"));
  // The code is in no log line, neither the typed one nor one a reply carries.
  log.stop();
  // The issued code is searched for in everything logged since the capture began.
  EXPECT_EQ(log.text().find(*issuedCode("13700000009")), std::string::npos);
}

TEST_F(Step1Test, AReplyCarryingACodeLeavesItOutOfTheLog) {
  test::LogCapture log;
  open(false);
  // The code in the reply is not used: the countdown still starts as for any accepted send.
  http().replyOnce("POST", kSend, peer::Reply::success({{"verifyCode", "424242"}}));
  requestCode("13700000002");
  EXPECT_FALSE(L().yzmBtn->isEnabled());
  log.stop();
  EXPECT_EQ(log.text().find("424242"), std::string::npos);
}

TEST_F(Step1Test, TheHallPathOpensTheChoiceTheFillInOrNothing) {
  struct Case {
    const char* phone;
    size_t depth;
    bool choice;
  };
  const Case cases[] = {
      {"13700000002", 3, true}, {"13700000001", 3, false}, {"13700000003", 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phone);
    // Clears the log so `validate` and the order wait count from 1 in every round.
    http().clearLog();
    open(true);
    requestCode(c.phone);
    validate(c.phone);
    ASSERT_TRUE(waitForRequests(kOrders, 1));
    ASSERT_TRUE(settle());
    // Lets the push transition finish before the depth is read.
    advance(ui::kTransitionSeconds);
    EXPECT_EQ(depth(), c.depth);
    if (c.depth == 3 && c.choice) {
      auto choice = top<HallsOrderStep2ViewController>();
      ASSERT_TRUE(choice);
      EXPECT_EQ(choice->phone, c.phone);
      EXPECT_EQ(choice->orderList.size(), 2u);
    } else if (c.depth == 3) {
      auto fill = top<HallsOrderStep3ViewController>();
      ASSERT_TRUE(fill);
      // The single order the peer returns carries service "S100".
      EXPECT_EQ(fill->order.value("serviceId", ""), "S100");
    }
    // The flag is cleared whatever the look-up opened.
    EXPECT_FALSE(screen->isLoading());
  }
}

TEST_F(Step1Test, AFailedHallLookUpShowsItsTextAndFocusesTheCode) {
  open(true);
  requestCode("13700000002");
  // The failure text must reach the toast unchanged.
  http().replyOnce("POST", kOrders, peer::Reply::failure("查询失败"));
  validate("13700000002");
  ASSERT_TRUE(waitForRequests(kOrders, 1));
  ASSERT_TRUE(settle());
  EXPECT_EQ(lastToast(), "查询失败");
  EXPECT_TRUE(L().codeField->isEditing());
  EXPECT_EQ(depth(), 2u);
}

TEST_F(Step1Test, ASecondNextDuringTheLookUpPushesNothingMore) {
  open(true);
  requestCode("13700000002");
  // The delayed answer keeps the look-up running during the second tap.
  http().setFault("POST", kOrders, {.delay = std::chrono::milliseconds(200)}, 1);
  validate("13700000002");
  ASSERT_TRUE(http().blockUntilRequests(kOrders, 1));
  // During the look-up the flag stays set but no overlay shows.
  EXPECT_TRUE(screen->isLoading());
  EXPECT_EQ(LoadingView::current(), nullptr);
  screen->nextStepBtnClick();
  ASSERT_TRUE(settle());
  advance(ui::kTransitionSeconds);
  // One validation, one look-up and one push, despite the second tap.
  EXPECT_EQ(http().requestCount(kValidate), 1u);
  EXPECT_EQ(http().requestCount(kOrders), 1u);
  EXPECT_EQ(depth(), 3u);
}

}  // namespace
}  // namespace ql
