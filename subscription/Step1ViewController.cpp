/*
 * Runs the phone-verification screen. `yzmBtnClick` checks the phone and `getVerifyCode` posts it.
 * `codeSent` then starts the 60-second countdown on the button, which `startCountdown` and `tick`
 * drive through `timer_` and `count_`. `nextStepBtnClick` checks both fields and posts the pair,
 * and `validated` either pushes the client form with the phone or asks `HallsOrderTask` for the
 * phone's orders, which `hallOrders` turns into a push. One flag, `isLoading_`, spans whichever
 * request is running, so taps during it send nothing. `viewDidLoad` must build `layout_` before
 * any other method runs, since all of them read its fields.
 */
#include "subscription/Step1ViewController.h"

#include "foundation/AppColor.h"
#include "foundation/ServerReply.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/NavigationController.h"
#include "subscription/HallsOrderStep2ViewController.h"
#include "subscription/HallsOrderStep3ViewController.h"
#include "subscription/HallsOrderTask.h"
#include "subscription/RoadRequest.h"
#include "subscription/Step1ViewControllerLayout.h"
#include "subscription/Step2ViewController.h"

namespace ql {

Step1ViewController::~Step1ViewController() {
  // Stops a timer still held when the screen goes; while a countdown runs, its timer keeps the
  // screen alive.
  if (timer_) timer_->invalidate();
}

void Step1ViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(kTitle);
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  layout_ = std::make_shared<Step1ViewControllerLayout>();
  // The layout wires both buttons and both fields' delegate to this screen, so taps and edits
  // arrive as the methods below.
  view()->addSubview(layout_->m_InitView(self<Step1ViewController>()));
  // A touch outside the fields ends editing.
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget<Step1ViewController>(
      self<Step1ViewController>(),
      [](Step1ViewController& s, ui::GestureRecognizer&) { s.view()->endEditing(true); });
  view()->addGestureRecognizer(tap);
}

// The phone field takes the keyboard once the new screen is on the window.
void Step1ViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  // Only the first appearance focuses the phone field, so coming back from a pushed screen does
  // not pull the keyboard up again.
  if (focused_) return;
  focused_ = true;
  layout_->phoneField->becomeFirstResponder();
}

// An edit counts only when it starts before the 15th position; a paste from there is taken whole.
bool Step1ViewController::textFieldShouldChange(ui::TextField&, ui::TextRange range,
                                                const std::string&) {
  // With 15 characters typed, a sixteenth lands at location 15 and is refused; pasting "abcdef" at
  // location 14 is accepted and gives 21 characters.
  return range.location < kMaxPosition;
}

bool Step1ViewController::textFieldShouldReturn(ui::TextField&) {
  // Return in either field puts away only the code field's keyboard; the phone field keeps
  // editing.
  layout_->codeField->resignFirstResponder();
  return true;
}

void Step1ViewController::refuse(ui::TextField& field, const std::string& text) {
  // The field takes focus before the toast, so the visitor lands where the input is missing.
  field.becomeFirstResponder();
  Toast::makeText(view(), text, ToastDurationLong, ToastPositionMiddle);
}

void Step1ViewController::yzmBtnClick() {
  const std::string phone = layout_->phoneField->text();
  // Editing ends first, so the keyboard is down for the toast; `refuse` then refocuses the phone
  // field. A phone of only spaces counts as empty here, as the tests show.
  view()->endEditing(true);
  if (Validators::isEmpty(phone)) {
    refuse(*layout_->phoneField, kNoPhoneText);
    return;
  }
  getVerifyCode(phone);
}

void Step1ViewController::getVerifyCode(const std::string& phone) {
  // A tap while any request of this screen runs does nothing; no overlay is shown for the code
  // request.
  if (isLoading_) return;
  isLoading_ = true;
  // The reply's "verifyCode", if a server sends one, is neither logged nor used.
  RoadRequest::post(
      "/lb/sendVerifyCodeByPhone.htm", {{"phone", phone}},
      RoadRequest::to(self<Step1ViewController>(), &Step1ViewController::codeSent, false));
}

void Step1ViewController::codeSent(bool ok, const std::optional<Json>& reply) {
  // Cleared before either outcome, so a refused request leaves both buttons usable.
  isLoading_ = false;
  // A refusal shows the server's message, or the fallback text, and starts no countdown, so the
  // button stays enabled with its first title.
  if (!RoadRequest::accepted(ok, reply)) {
    Toast::makeText(view(), RoadRequest::messageOr(reply, kFailedText), ToastDurationLong,
                    ToastPositionMiddle);
    return;
  }
  // The countdown starts before the code field takes focus, so the disabled title is already in
  // place.
  startCountdown();
  layout_->codeField->becomeFirstResponder();
}

void Step1ViewController::startCountdown() {
  auto& button = *layout_->yzmBtn;
  button.setEnabled(false);
  // The first title reads 60 and `count_` starts at 59, so the first tick a second later shows 59.
  button.setTitle(std::to_string(kCountdownSeconds) + "秒后重新发送", ui::ControlState::Disabled);
  // The smaller font fits the longer countdown text; `tick` restores the code font size when the
  // countdown ends.
  button.titleLabel().font = ui::Font::system(Step1ViewControllerLayout::kCountdownFontSize);
  count_ = kCountdownSeconds - 1;
  // Drops any earlier timer so two countdowns cannot tick the same button.
  if (timer_) timer_->invalidate();
  // The timer holds the screen until it stops, so it never ticks into a released screen.
  auto self = this->self<Step1ViewController>();
  timer_ = platform::scheduledTimer(1.0, true, [self](platform::Timer&) { self->tick(); });
}

void Step1ViewController::tick() {
  auto& button = *layout_->yzmBtn;
  // Traced: ticks 1 to 59 show 59 down to 1; on tick 60 `count_` is 0, the disabled title becomes
  // "0秒后重新发送" but the button is enabled again, so its normal title "获取验证码" shows.
  button.setTitle(std::to_string(count_) + "秒后重新发送", ui::ControlState::Disabled);
  if (count_ == 0) {
    // Stopping and releasing the timer drops its hold on the screen, which can then be released
    // with its stack.
    timer_->invalidate();
    timer_.reset();
    button.setEnabled(true);
    button.titleLabel().font = ui::Font::system(Step1ViewControllerLayout::kCodeFontSize);
  }
  // Runs after the check, so `count_` ends at -1 once the timer is gone; `startCountdown` resets
  // it.
  --count_;
}

void Step1ViewController::nextStepBtnClick() {
  // Also blocks "下一步" while a code request or the hall look-up is still running.
  if (isLoading_) return;
  view()->endEditing(true);
  const std::string phone = layout_->phoneField->text();
  const std::string code = layout_->codeField->text();
  // The phone is checked before the code, so with both blank only the phone message shows.
  if (Validators::isEmpty(phone)) {
    refuse(*layout_->phoneField, kNoPhoneText);
    return;
  }
  if (Validators::isEmpty(code)) {
    refuse(*layout_->codeField, kNoCodeText);
    return;
  }
  isLoading_ = true;
  // Only validation shows the overlay; it is dismissed in `validated`, or in the callback if the
  // screen is already gone.
  LoadingView::show(kWaitText);
  std::weak_ptr<Step1ViewController> weak = self<Step1ViewController>();
  // The phone is taken from the field at tap time, so later edits do not change what `validated`
  // hands on; the tests show the pair is sent in the query with an empty body.
  RoadRequest::post("/lb/validateVerifyCode.htm", {{"phone", phone}, {"verifyCode", code}},
                    [weak, phone](bool ok, std::optional<Json> reply) {
                      if (auto s = weak.lock()) {
                        s->validated(phone, ok, reply);
                      } else {
                        LoadingView::dismiss();
                      }
                    });
}

void Step1ViewController::validated(const std::string& phone, bool ok,
                                    const std::optional<Json>& reply) {
  LoadingView::dismiss();
  if (!RoadRequest::accepted(ok, reply)) {
    // Cleared on refusal and on the client path; the hall path keeps it set until `hallOrders`.
    isLoading_ = false;
    refuse(*layout_->codeField, RoadRequest::messageOr(reply, kFailedText));
    return;
  }
  if (!isJihuo) {
    isLoading_ = false;
    auto form = std::make_shared<Step2ViewController>();
    form->phone = phone;
    // The form receives only the phone that was validated.
    if (auto nav = navigationController()) nav->push(form, true);
    return;
  }
  // The flag stays set until the look-up answers, so a second "下一步" cannot open a second
  // activation.
  std::weak_ptr<Step1ViewController> weak = self<Step1ViewController>();
  // The task is not kept here; the weak capture drops the answer if the screen is gone by then.
  std::make_shared<HallsOrderTask>()->getAdcOrderInfo(
      phone, [weak, phone](bool ok, std::optional<Json> reply) {
        if (auto s = weak.lock()) s->hallOrders(phone, ok, reply);
      });
}

void Step1ViewController::hallOrders(const std::string& phone, bool ok,
                                     const std::optional<Json>& reply) {
  // Cleared before every outcome, including the early returns below.
  isLoading_ = false;
  if (!RoadRequest::accepted(ok, reply)) {
    refuse(*layout_->codeField, RoadRequest::messageOr(reply, kFailedText));
    return;
  }
  auto data = reply->find("data");
  // A missing, non-array or empty "data" opens nothing and shows no toast; the screen simply
  // stays.
  if (data == reply->end() || !data->is_array() || data->empty()) return;
  auto nav = navigationController();
  if (!nav) return;
  // Two or more orders open the choice with the whole list; exactly one opens the fill-in with
  // that order.
  if (data->size() >= 2) {
    auto choice = std::make_shared<HallsOrderStep2ViewController>();
    choice->phone = phone;
    choice->orderList = *data;
    nav->push(choice, true);
  } else {
    auto fill = std::make_shared<HallsOrderStep3ViewController>();
    fill->phone = phone;
    fill->order = data->front();
    nav->push(fill, true);
  }
}

}  // namespace ql
