// The login screen's requests: the three logins, the SMS-code request with its countdown, the
// account picker and the storing of the chosen record.
#include "account/LoginTask.h"
#include "account/LoginViewController.h"
#include "account/LoginViewControllerLayout.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "shell/MainControllerV2.h"
#include "store/AppHooks.h"

namespace ql {

// Handles the login button. In SMS-code mode it hands straight to verifyCodeLogin, which has its
// own busy check, and the experience flag is ignored. Otherwise it checks both fields and starts
// the invite-code login when isExpLogin is set, or the username/password login when it is not. The
// empty-field toasts use the experience wording only in experience mode.
void LoginViewController::loginBtnClick(ui::View*) {
  if (isVerifyCodeLogin) {
    verifyCodeLogin();
    return;
  }
  // loading_ turns away a second tap while a request is in flight. The reply handlers clear it.
  if (loading_) return;
  view()->endEditing(true);
  const std::string name = layout_->usernameEdit->text();
  const std::string password = layout_->passwordEdit->text();
  if (Validators::isEmpty(name)) {
    Toast::makeText(std::string(isExpLogin ? "请输入您的手机号" : "用户名不能为空"));
    return;
  }
  if (Validators::isEmpty(password)) {
    Toast::makeText(std::string(isExpLogin ? "请输入邀请码" : "密码不能为空"));
    return;
  }
  loading_ = true;
  LoadingView::show(kLoggingInText);
  // The callbacks hold only a weak reference, so the request does not keep a closed screen alive.
  // The overlay is dismissed even then, but loading_ is reset only while the screen still exists.
  std::weak_ptr<LoginViewController> weak = self<LoginViewController>();
  auto task = std::make_shared<LoginTask>();
  if (isExpLogin) {
    task->doLoginByInviteCode(name, password,
                              [weak](bool ok, std::optional<LoginTask::Users> users) {
                                LoadingView::dismiss();
                                if (auto s = weak.lock()) s->onInviteLoginReply(ok, users);
                              });
    return;
  }
  task->doLoginByUsername(name, password, [weak](bool ok, std::optional<LoginTask::Users> users) {
    LoadingView::dismiss();
    if (auto s = weak.lock()) s->onLoginReply(ok, users);
  });
}

void LoginViewController::verifyCodeLogin() {
  if (loading_) return;
  const std::string phone = layout_->usernameEdit->text();
  const std::string code = layout_->verifycodeEdit->text();
  view()->endEditing(true);
  if (Validators::isEmpty(phone)) {
    Toast::makeText(std::string("请输入您的手机号"));
    return;
  }
  if (Validators::isEmpty(code)) {
    Toast::makeText(std::string("请输入验证码"));
    return;
  }
  loading_ = true;
  LoadingView::show(kLoggingInText);
  std::weak_ptr<LoginViewController> weak = self<LoginViewController>();
  std::make_shared<LoginTask>()->doLoginByVerifyCode(
      phone, code, [weak](bool ok, std::optional<LoginTask::Users> users) {
        LoadingView::dismiss();
        if (auto s = weak.lock()) s->onLoginReply(ok, users);
      });
}

// On failure, or on an absent or empty list, only loading_ is reset and the screen stays as it is.
void LoginViewController::onInviteLoginReply(bool success, const std::optional<Users>& users) {
  loading_ = false;
  if (!success || !users || users->empty()) return;
  // The first account, whatever the list holds: no picker, no login report, no kick flag.
  LoginedUser::setLoginedUserAndSaveToFile(users->front());
  pushController(MainControllerV2::sharedMainController());
}

// Handles replies to both the password and the SMS-code logins. One account is stored and reported
// at once. More than one fills userArray_, makes this controller the picker's data source and
// delegate, and shows the picker at row 0. An empty or absent list does nothing beyond the kick
// flag.
void LoginViewController::onLoginReply(bool success, const std::optional<Users>& users) {
  loading_ = false;
  if (!success) return;
  if (users && users->size() == 1) {
    storeAndReport(users->front());
  } else if (users && users->size() > 1) {
    userArray_ = *users;
    auto picker = layout_->uIPickerView;
    picker->setDataSource(self<LoginViewController>());
    picker->setPickerDelegate(self<LoginViewController>());
    picker->reloadAllComponents();
    layout_->showPickView(true);
    picker->selectRow(0, 0, false);
    // Preset because the OK handler reads only selectedUser_, so confirming without turning the
    // picker stores the first row.
    selectedUser_ = userArray_.front();
  }
  // Runs for every successful reply, including the picker case before any account is chosen. A
  // failed reply returns above and leaves the flag alone.
  AppHooks::shared().setKickSelf(false);
}

// The record is saved before the report is sent, and the report's result is ignored. The main
// screen is pushed without waiting for it.
void LoginViewController::storeAndReport(const std::shared_ptr<LoginedUser>& user) {
  LoginedUser::setLoginedUserAndSaveToFile(user);
  std::make_shared<LoginTask>()->doLoginLog([](bool, std::optional<Json>) {});
  pushController(MainControllerV2::sharedMainController());
}

void LoginViewController::pickViewBarOkBtnClick(ui::View*) {
  layout_->showPickView(false);
  // The bar is hidden first, so it closes even when there is no selection.
  if (!selectedUser_) return;
  storeAndReport(selectedUser_);
}

void LoginViewController::picViewBarCancelClick(ui::View*) { layout_->showPickView(false); }

int LoginViewController::numberOfRows(ui::PickerView&, int) {
  return static_cast<int>(userArray_.size());
}

std::string LoginViewController::titleForRow(ui::PickerView&, int row, int) {
  // An out-of-range row gives an empty title, and so does an account without a name.
  if (row < 0 || static_cast<size_t>(row) >= userArray_.size()) return {};
  return userArray_[row]->name.value_or("");
}

void LoginViewController::didSelectRow(ui::PickerView&, int row, int) {
  if (row >= 0 && static_cast<size_t>(row) < userArray_.size()) selectedUser_ = userArray_[row];
}

void LoginViewController::yzmBtnClick(ui::View*) {
  const std::string phone = layout_->usernameEdit->text();
  view()->endEditing(true);
  // An empty phone sends nothing: focus returns to the phone field and a long toast shows in the
  // middle of the view.
  if (Validators::isEmpty(phone)) {
    layout_->usernameEdit->becomeFirstResponder();
    Toast::makeText(view(), std::string("请输入您的手机号码"), ToastDurationLong,
                    ToastPositionMiddle);
    return;
  }
  getVerifyCode(phone);
}

void LoginViewController::getVerifyCode(const std::string& phone) {
  // This shares loading_ with the logins, so a code request is refused while a login is pending,
  // and the reverse.
  if (loading_) return;
  loading_ = true;
  std::weak_ptr<LoginViewController> weak = self<LoginViewController>();
  std::make_shared<LoginTask>()->getLoginVerifyCode(
      phone, [weak](bool ok, std::optional<Json> reply) {
        auto s = weak.lock();
        if (!s) return;
        s->loading_ = false;
        // Only an accepted reply starts the countdown and moves focus to the code field. Any other
        // reply shows the server's message, or the network text if there is none, and leaves the
        // button enabled.
        if (ServerReply::accepted(ok, reply)) {
          s->disabledYzmButton(s->layout_->verifyButton);
          s->layout_->verifycodeEdit->becomeFirstResponder();
          return;
        }
        std::optional<std::string> message = ServerReply::messageOf(reply);
        if (Validators::isEmpty(message)) message = kNetworkRetryText;
        Toast::makeText(s->view(), message, ToastDurationLong, ToastPositionMiddle);
      });
}

void LoginViewController::disabledYzmButton(const std::shared_ptr<ui::Button>& button) {
  button->setEnabled(false);
  button->setTitle("60秒后重新发送", ui::ControlState::Disabled);
  button->titleLabel().font = ui::Font::system(10);
  // The title already reads 60, so the first tick one second later must show 59.
  count_ = 59;
  // A running countdown is stopped first, so two timers never decrement the same count.
  if (timer_) timer_->invalidate();
  std::weak_ptr<LoginViewController> weak = self<LoginViewController>();
  timer_ = platform::scheduledTimer(1.0, true, [weak](platform::Timer&) {
    if (auto s = weak.lock()) s->updateYzmText();
  });
}

// Each tick shows count_ and then decrements it. The ticks show 59, 58 and so on down to 0, which
// is reached 60 seconds after the start. At 0 the timer is dropped and the button is re-enabled
// with a 14-point font. count_ is left at -1 until disabledYzmButton sets it again.
void LoginViewController::updateYzmText() {
  auto button = layout_->verifyButton;
  button->setTitle(StringUtils::merge(std::to_string(count_), "秒后重新发送"),
                   ui::ControlState::Disabled);
  if (count_ == 0) {
    if (timer_) timer_->invalidate();
    timer_.reset();
    button->setEnabled(true);
    button->titleLabel().font = ui::Font::system(14);
  }
  --count_;
}

}  // namespace ql
