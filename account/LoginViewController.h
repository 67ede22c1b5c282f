#pragma once
// The login screen, the user's door into the app: password, SMS-code and experience (invite
// code) logins in one set of views, the account picker when a login matches several accounts,
// the 60-second wait before a new SMS code, the visitor entry, the forgotten-password request and
// the ways to the web registration and the subscription screen. Logins go through `LoginTask`;
// the chosen record is stored through `LoginedUser`; the main frame is rebuilt and the screen
// pops itself. Main loop only.
#include <memory>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/loop/MainLoop.h"
#include "platform/ui/Picker.h"
#include "store/LoginedUser.h"

namespace ql {

class LoginViewControllerLayout;
class MainControllerV2;

class LoginViewController : public BaseViewController,
                            public ui::PickerViewDataSource,
                            public ui::PickerViewDelegate {
 public:
  using Users = std::vector<std::shared_ptr<LoginedUser>>;
  ~LoginViewController() override;

  // Set by the creator before the screen is shown.
  bool isAutoLogin = false;
  std::shared_ptr<LoginedUser> autoLoginUser;
  bool isVerifyCodeLogin = false;
  bool isExpLogin = false;
  bool isPasswordChanged = false;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  std::string screenName() const override { return "LoginViewController"; }

  // Actions of the views (the sender is the view that sent it, or none).
  void loginBtnClick(ui::View* sender);
  void verifyCodeLogin(ui::View* sender);  // to the SMS-code mode
  void normalLogin(ui::View* sender);      // to the password mode
  void yzmBtnClick(ui::View* sender);
  void forgetPassword(ui::View* sender);
  void youkeIndex(ui::View* sender);
  void zhuceQmr(ui::View* sender);
  void openBtnClick(ui::View* sender);
  void normalQmr(ui::View* sender);
  void pickViewBarOkBtnClick(ui::View* sender);
  void picViewBarCancelClick(ui::View* sender);

  // Own operations.
  void verifyCodeLogin();  // the SMS-code login
  void tyQmr(ui::View* sender);
  void getVerifyCode(const std::string& phone);
  void disabledYzmButton(const std::shared_ptr<ui::Button>& button);
  void updateYzmText();
  void pushController(const std::shared_ptr<MainControllerV2>& main);

  // The account picker.
  int numberOfRows(ui::PickerView&, int component) override;
  std::string titleForRow(ui::PickerView&, int row, int component) override;
  void didSelectRow(ui::PickerView&, int row, int component) override;

  const std::shared_ptr<LoginViewControllerLayout>& layout() const { return layout_; }
  const Users& userArray() const { return userArray_; }
  std::shared_ptr<LoginedUser> selectedUser() const { return selectedUser_; }
  bool loading() const { return loading_; }
  int count() const { return count_; }
  bool countdownRunning() const { return timer_ != nullptr; }

  // The forced re-login after a password change elsewhere (the body of the
  // `showLoginAfterPasswordChange` hook): the app's stack back to its root, the main frame, then
  // a new login screen told that the password was changed, all without animation.
  static void showLoginAfterPasswordChange();

  static constexpr const char* kLoggingInText = "正在登录...";
  static constexpr const char* kPasswordChangedText = "检测到密码已经修改，请重新登录";
  static constexpr const char* kNetworkRetryText = "网络异常，请重试";

 private:
  void onLoginReply(bool success, const std::optional<Users>& users);
  void onInviteLoginReply(bool success, const std::optional<Users>& users);
  void presentModally(const std::shared_ptr<ui::ViewController>& root);
  void springLogos(double normalX, double expX);
  void storeAndReport(const std::shared_ptr<LoginedUser>& user);

  std::shared_ptr<LoginViewControllerLayout> layout_;
  Users userArray_;
  std::shared_ptr<LoginedUser> selectedUser_;
  platform::TimerPtr timer_;
  int32_t count_ = 0;
  bool loading_ = false;
};

}  // namespace ql
