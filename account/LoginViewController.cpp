/*
 * Drives the login screen's views. viewDidLoad picks the starting mode from the stored user
 * record, or the password mode for an automatic login, and has the layout build the views in that
 * mode. It then either logs in at once with the given record or refills the saved username. The
 * mode actions toggle which rows, underlines and links show, swap placeholders and field text, and
 * tyQmr and normalQmr also spring the two logos past each other. The navigation helpers rebuild
 * the main frame and take this screen off the stack, and the register and subscription links open
 * in a modal stack of their own.
 */
#include "account/LoginViewController.h"

#include "account/LoginViewControllerLayout.h"
#include "account/PasswordTask.h"
#include "account/RegisterViewController.h"
#include "foundation/MainUIStyleMng.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "subscription/OpenWayViewController.h"

namespace ql {
namespace {

// Flags are stored as optional text, and only the exact text "true" counts, so an absent flag,
// "TRUE" or "1" all read as false.
bool isTrue(const LoginedUser::Text& flag) { return flag.value_or("") == "true"; }

}  // namespace

LoginViewController::~LoginViewController() {
  // A countdown never fires into a released screen.
  if (timer_) timer_->invalidate();
}

void LoginViewController::showLoginAfterPasswordChange() {
  auto nav = AppDelegate::getNavController();
  nav->popToRoot(false);
  nav->push(MainControllerV2::sharedMainController(), false);
  // The main frame is pushed first so it lies under the new login screen. The flag is set before
  // this screen is pushed, ahead of the viewDidLoad that reads it to show the toast.
  auto login = std::make_shared<LoginViewController>();
  login->isPasswordChanged = true;
  nav->push(login, false);
}

void LoginViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Null when nobody has logged in yet; the screen then opens in the password mode with nothing
  // filled in.
  auto stored = LoginedUser::getLoginedUser();
  // An automatic login goes by password, so it gets the password look from the start.
  isVerifyCodeLogin = isAutoLogin ? false : (stored && isTrue(stored->isVerifyCodeLogin));

  // The mode must be settled before this point, because m_InitView reads isVerifyCodeLogin to
  // choose which row and underline start visible.
  layout_ = std::make_shared<LoginViewControllerLayout>();
  view()->addSubview(layout_->m_InitView(self<LoginViewController>()));
  // A touch outside the fields ends editing.
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget<LoginViewController>(
      self<LoginViewController>(),
      [](LoginViewController& s, ui::GestureRecognizer&) { s.view()->endEditing(true); });
  view()->addGestureRecognizer(tap);

  // With no autoLoginUser both fields get empty text and the login still runs, with a null sender.
  if (isAutoLogin) {
    layout_->usernameEdit->setText(autoLoginUser ? autoLoginUser->username.value_or("") : "");
    layout_->passwordEdit->setText(autoLoginUser ? autoLoginUser->password.value_or("") : "");
    isVerifyCodeLogin = false;
    loginBtnClick(nullptr);
  } else if (stored) {
    // An experience user's invite code goes into the password field, and tyQmr switches to the
    // experience mode, which refills both fields from the same stored record.
    if (isTrue(stored->isExpUser)) {
      layout_->passwordEdit->setText(stored->inviteCode.value_or(""));
      tyQmr(nullptr);
    }
    layout_->usernameEdit->setText(stored->loginUsername.value_or(""));
  }
  if (isPasswordChanged) Toast::makeText(std::string(kPasswordChangedText), ToastDurationLong);
}

void LoginViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true, animated);
}

// The password and code rows share one frame, so every toggle here is mirrored in normalLogin to
// keep exactly one of them visible.
void LoginViewController::verifyCodeLogin(ui::View*) {
  isVerifyCodeLogin = true;
  auto& l = *layout_;
  l.verifycodeLayout->setHidden(false);
  l.underline1->setHidden(false);
  l.passwordLayout->setHidden(true);
  l.underline2->setHidden(true);
  l.forgetPasswordLabel->setHidden(true);
  l.usernameEdit->placeholder = "手机号";
}

void LoginViewController::normalLogin(ui::View*) {
  isVerifyCodeLogin = false;
  auto& l = *layout_;
  l.verifycodeLayout->setHidden(true);
  l.underline1->setHidden(true);
  l.passwordLayout->setHidden(false);
  l.underline2->setHidden(false);
  l.forgetPasswordLabel->setHidden(false);
  l.usernameEdit->placeholder = "用户名/手机号";
}

void LoginViewController::tyQmr(ui::View*) {
  isExpLogin = true;
  auto& l = *layout_;
  l.forgetPasswordLabel->setHidden(true);
  l.normalQmrLabel->setHidden(false);
  // "正式用户登录" takes the subscription link's place instead of overlapping it.
  l.openLabel->setHidden(true);
  l.openUnderline->setHidden(true);
  l.usernameEdit->setText("");
  auto stored = LoginedUser::getLoginedUser();
  if (stored && isTrue(stored->isExpUser)) {
    l.usernameEdit->setText(stored->loginUsername.value_or(""));
    l.passwordEdit->setText(stored->inviteCode.value_or(""));
  }
  l.usernameEdit->placeholder = "手机号";
  l.passwordEdit->placeholder = "邀请码";
  // Each value is a centre X inside the logo's holder. The normal logo goes far off to the left.
  // The experience logo's holder sits at x 400, so with W 375 the target 187.5 - 400 = -212.5 puts
  // it at 187.5 on screen, the centre.
  springLogos(-500, ui::Screen::bounds().width() / 2 - 400);
}

// Both fields are cleared and only the username is refilled, and only for a stored non-experience
// user, so no invite code stays in the password field.
void LoginViewController::normalQmr(ui::View*) {
  isExpLogin = false;
  auto& l = *layout_;
  l.normalQmrLabel->setHidden(true);
  l.openLabel->setHidden(false);
  l.openUnderline->setHidden(false);
  l.forgetPasswordLabel->setHidden(false);
  l.usernameEdit->setText("");
  l.passwordEdit->setText("");
  auto stored = LoginedUser::getLoginedUser();
  if (stored && !isTrue(stored->isExpUser)) {
    l.usernameEdit->setText(stored->loginUsername.value_or(""));
  }
  l.usernameEdit->placeholder = "用户名/手机号";
  l.passwordEdit->placeholder = "请输入密码";
  // These are the built positions again: 30 is the normal logo's own centre in its 60-wide holder,
  // and 500 inside the holder at x 400 places the experience logo at 900, past a 375-point screen.
  springLogos(30, 500);
}

void LoginViewController::springLogos(double normalX, double expX) {
  auto spring = [](double x) {
    ui::SpringAnimation s;
    s.property = ui::SpringAnimation::Property::CenterX;
    s.toValue = {x};
    return s;
  };
  ui::Animator::shared().addSpring(*layout_->logoImageView, spring(normalX), "logoLeftOut");
  ui::Animator::shared().addSpring(*layout_->logoImage4ExpView, spring(expX), "logoRightIn");
}

// An empty username only shows a toast. Otherwise the request is sent and its reply is dropped by
// the empty callback, so nothing here reports the outcome.
void LoginViewController::forgetPassword(ui::View*) {
  const std::string name = layout_->usernameEdit->text();
  if (Validators::isEmpty(name)) {
    Toast::makeText(std::string("请输入您的用户名"));
    return;
  }
  std::make_shared<PasswordTask>()->getBackPasswordByUsername(name,
                                                              [](bool, std::optional<Json>) {});
}

void LoginViewController::youkeIndex(ui::View*) {
  auto main = MainControllerV2::sharedMainController();
  main->setupMainController();
  main->selectTabBar(0);
  auto nav = navigationController();
  if (!nav) return;
  // A copy is taken because each pop changes the stack. One pop is made per login screen found in
  // the copy, and each pop takes whatever is on top.
  const auto screens = nav->viewControllers();
  for (const auto& vc : screens) {
    if (std::dynamic_pointer_cast<LoginViewController>(vc)) nav->pop(false);
  }
}

// When this screen is on top it simply pops with animation. When it is deeper in the stack, it is
// removed by pointer identity and the rest of the stack is set with animation.
void LoginViewController::pushController(const std::shared_ptr<MainControllerV2>& main) {
  main->setupMainController();
  auto nav = navigationController();
  if (!nav) return;
  if (nav->topViewController().get() == this) {
    nav->pop(true);
    return;
  }
  auto stack = nav->viewControllers();
  std::erase_if(stack, [this](const ui::ViewController::Ptr& vc) { return vc.get() == this; });
  nav->setViewControllers(stack, true);
}

void LoginViewController::zhuceQmr(ui::View*) {
  presentModally(std::make_shared<RegisterViewController>());
}

void LoginViewController::openBtnClick(ui::View*) {
  presentModally(std::make_shared<OpenWayViewController>());
}

// The modal stack gets the main navigation bar style. It is presented from this screen's
// navigation controller when there is one, otherwise from the screen itself.
void LoginViewController::presentModally(const std::shared_ptr<ui::ViewController>& root) {
  auto modal = ui::NavigationController::withRoot(root);
  MainUIStyleMng::sharedInstance().setNavigationBarStyle(*modal->navigationBar());
  auto nav = navigationController();
  if (nav) {
    nav->present(modal, true);
  } else {
    present(modal, true);
  }
}

}  // namespace ql
