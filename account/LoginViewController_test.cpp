// The login screen opening, its mode switches, the visitor entry, the forgotten password and the
// forced re-login after a password change.
#include "account/LoginViewController.h"

#include "account/LoginScreenFixture.h"
#include "account/LoginTask.h"
#include "account/PasswordTask.h"
#include "platform/keychain/Keychain.h"
#include "platform/ui/Animation.h"
#include "testpeer/AccountRoutes.h"

namespace ql {
namespace {

class LoginScreenTest : public test::LoginScreenFixture {};

using test::shows;

// Each case clears the stored record and the current user, optionally stores a last user, and
// opens a new screen. A last SMS login gives SMS mode with its phone filled in. An experience
// account gives experience mode with the invite code in the password field. Otherwise the screen
// opens empty in password mode.
TEST_F(LoginScreenTest, OpeningFollowsTheLastUser) {
  struct Case {
    const char* name;
    std::function<void(LoginedUser&)> last;  // none: no record
    bool sms, exp;
    const char* username;
    const char* password;
  };
  const Case cases[] = {
      {"no record", nullptr, false, false, "", ""},
      {"last by SMS code",
       [](LoginedUser& u) {
         u.isVerifyCodeLogin = "true";
         u.loginUsername = "13800000002";
       },
       true, false, "13800000002", ""},
      {"experience account",
       [](LoginedUser& u) {
         u.isExpUser = "true";
         u.isVerifyCodeLogin = "false";
         u.loginUsername = "13900000004";
         u.inviteCode = peer::kDemoInviteCode;
       },
       false, true, "13900000004", peer::kDemoInviteCode},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoginedUser::removeLoginedUserFromFile();
    LoginedUser::forgetCurrent();
    // storeLastUser gets only the changes. A null case stores nothing at all.
    if (c.last) storeLastUser(c.last);
    auto s = open();
    auto& l = L(s);
    EXPECT_EQ(s->isVerifyCodeLogin, c.sms);
    EXPECT_EQ(s->isExpLogin, c.exp);
    EXPECT_EQ(l.usernameEdit->text(), c.username);
    EXPECT_EQ(l.passwordEdit->text(), c.password);
    EXPECT_EQ(shows(l.forgetPasswordLabel), !c.exp);
    EXPECT_EQ(shows(l.normalQmrLabel), c.exp);
    EXPECT_EQ(shows(l.openLabel), !c.exp);
    if (c.exp) {
      EXPECT_EQ(l.usernameEdit->placeholder, "手机号");
      EXPECT_EQ(l.passwordEdit->placeholder, "邀请码");
    }
    EXPECT_TRUE(nav->isNavigationBarHidden());
    // Popped without animation so the next case opens a fresh screen.
    nav->pop(false);
  }
  // Switching to the password mode and back hides "忘记密码?" in the SMS-code mode.
  storeLastUser([](LoginedUser& u) { u.isVerifyCodeLogin = "true"; });
  auto s = open();
  ASSERT_TRUE(ui::driver::tap(L(s).passworddl));
  EXPECT_TRUE(shows(L(s).forgetPasswordLabel));
  EXPECT_EQ(L(s).usernameEdit->placeholder, "用户名/手机号");
  ASSERT_TRUE(ui::driver::tap(L(s).yzmdl));
  EXPECT_FALSE(shows(L(s).forgetPasswordLabel));
  EXPECT_TRUE(s->isVerifyCodeLogin);
}

TEST_F(LoginScreenTest, PasswordChangedNoticeAndAutomaticLogin) {
  // The password-changed notice uses the long duration at the default offset.
  open([](LoginViewController& s) { s.isPasswordChanged = true; });
  EXPECT_EQ(lastToastText(), LoginViewController::kPasswordChangedText);
  EXPECT_EQ(toasts().back().yOffset, 150);
  EXPECT_EQ(lastToastSeconds(), 3.0);

  // The stored record says SMS code; the automatic login still goes by password.
  storeLastUser([](LoginedUser& u) { u.isVerifyCodeLogin = "true"; });
  auto user = std::make_shared<LoginedUser>();
  user->username = "13800000002";
  user->password = peer::DemoSchool().password(test::kLiId);
  // The automatic login fills the fields from autoLoginUser and sends the password login by
  // itself.
  auto s = open([&](LoginViewController& s) {
    s.isAutoLogin = true;
    s.autoLoginUser = user;
  });
  EXPECT_FALSE(s->isVerifyCodeLogin);
  EXPECT_TRUE(shows(L(s).passwordLayout));
  ASSERT_TRUE(waitForRequests("/api/loginV5.htm", 1));
  ASSERT_TRUE(runUntil([&] { return nav->topViewController() != s; }));
  EXPECT_EQ(LoginedUser::getLoginedUser()->accountId, test::kLiId);
}

TEST_F(LoginScreenTest, IntoTheExperienceModeAndBack) {
  storeLastUser([](LoginedUser& u) { u.loginUsername = "13800000002"; });
  auto s = open();
  auto& l = L(s);
  ui::driver::type(l.passwordEdit, "secret");
  // Cleared so that only the springs started by the mode switch are counted.
  ui::Animator::shared().clearRecords();
  s->tyQmr(nullptr);
  EXPECT_TRUE(s->isExpLogin);
  EXPECT_EQ(l.usernameEdit->text(), "");  // the stored user is no experience account
  EXPECT_FALSE(shows(l.forgetPasswordLabel));
  EXPECT_TRUE(ui::driver::reaches(l.normalQmrLabel));
  EXPECT_EQ(l.passwordEdit->placeholder, "邀请码");
  // Collects the key and first target of each spring animation, then clears the records for the
  // next check.
  auto springs = [] {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& r : ui::Animator::shared().records()) {
      if (r.kind == "spring") out.push_back({r.key, r.targets.at(0).second});
    }
    ui::Animator::shared().clearRecords();
    return out;
  };
  using Springs = std::vector<std::pair<std::string, std::string>>;
  // Entering experience mode moves the normal logo out to x -500 and brings the experience logo in
  // to -212.5. Going back reverses this to 30 and 500.
  EXPECT_EQ(springs(), (Springs{{"logoLeftOut", "(-500)"}, {"logoRightIn", "(-212.5)"}}));
  advance(1);
  EXPECT_EQ(l.logoImageView->center().x, -500);
  EXPECT_EQ(l.logoImage4ExpView->center().x, -212.5);

  // Leaving experience mode restores the stored username, clears the typed password and resets
  // both placeholders.
  ASSERT_TRUE(ui::driver::tap(l.normalQmrLabel));
  EXPECT_FALSE(s->isExpLogin);
  EXPECT_EQ(l.usernameEdit->text(), "13800000002");
  EXPECT_EQ(l.passwordEdit->text(), "");
  EXPECT_EQ(l.usernameEdit->placeholder, "用户名/手机号");
  EXPECT_EQ(l.passwordEdit->placeholder, "请输入密码");
  EXPECT_TRUE(shows(l.forgetPasswordLabel));
  EXPECT_TRUE(shows(l.openLabel));
  EXPECT_FALSE(shows(l.normalQmrLabel));
  EXPECT_EQ(springs(), (Springs{{"logoLeftOut", "(30)"}, {"logoRightIn", "(500)"}}));
}

// The visitor entry pops at once, resets the tab from 2 to 0 and leaves a "登录" item for logging in
// later.
TEST_F(LoginScreenTest, VisitorEntryClosesTheScreenWithoutAnimation) {
  auto main = MainControllerV2::sharedMainController();
  auto s = open();
  main->selectTabBar(2);
  ASSERT_TRUE(ui::driver::tap(L(s).youkeLabel));
  EXPECT_EQ(nav->topViewController(), main);  // at once: no animation
  EXPECT_EQ(main->selectedIndex(), 0u);
  EXPECT_FALSE(main->isLogined());
  ASSERT_TRUE(main->navigationItem().rightBarButtonItem());
  EXPECT_EQ(main->navigationItem().rightBarButtonItem()->title, "登录");
  EXPECT_FALSE(nav->isNavigationBarHidden());
  // The visitors' "登录" pushes a plain new login screen.
  ASSERT_TRUE(ui::driver::tapBarItem(main->navigationItem().rightBarButtonItem()));
  advance(ui::kTransitionSeconds);
  EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(nav->topViewController()));
}

// An empty username sends nothing. Otherwise the username is sent verbatim, including the space
// and "&". An unknown user, a known user and an unreachable peer each show a different toast.
TEST_F(LoginScreenTest, ForgottenPassword) {
  auto s = open();
  auto& l = L(s);
  ASSERT_TRUE(ui::driver::tap(l.forgetPasswordLabel));
  EXPECT_EQ(lastToastText(), "请输入您的用户名");
  EXPECT_EQ(lastToastSeconds(), 1.5);
  advance(0.1);
  EXPECT_EQ(http().requestCount("/android/forgetPassword.htm"), 0u);

  // The server's own message is expected for this name.
  ui::driver::type(l.usernameEdit, "wang fang&1");
  ASSERT_TRUE(ui::driver::tap(l.forgetPasswordLabel));
  ASSERT_TRUE(runUntil([&] { return lastToastText() != "请输入您的用户名"; }));
  EXPECT_EQ(http().lastRequest("/android/forgetPassword.htm")->param("username"), "wang fang&1");
  EXPECT_EQ(lastToastText(), "用户不存在");

  l.usernameEdit->setText("13800000002");
  ASSERT_TRUE(ui::driver::tap(l.forgetPasswordLabel));
  ASSERT_TRUE(runUntil([&] { return lastToastText() != "用户不存在"; }));
  EXPECT_EQ(lastToastText(), std::string(PasswordTask::kSmsNoticeText));

  peer().stop();
  ASSERT_TRUE(ui::driver::tap(l.forgetPasswordLabel));
  ASSERT_TRUE(
      runUntil([&] { return lastToastText() != std::string(PasswordTask::kSmsNoticeText); }));
  EXPECT_EQ(lastToastText(), "网络异常，请重试");
}

// The stored password no longer matches, so the sync brings up a login screen marked
// isPasswordChanged.
TEST_F(LoginScreenTest, ForcedReloginAfterAPasswordChange) {
  AppHooks::shared().showLoginAfterPasswordChange =
      LoginViewController::showLoginAfterPasswordChange;
  auto user = std::make_shared<LoginedUser>();
  user->accountId = test::kLiId;
  user->username = "13800000002";
  user->phone = "13800000002";
  user->autoLogin = "true";
  user->loginPassword = "an old password";
  LoginedUser::setLoginedUserAndSaveToFile(user);
  nav->push(std::make_shared<BaseViewController>(), false);
  std::make_shared<LoginTask>()->doSyncLoginedUserInfo();
  // The stack becomes root, main screen, login screen. The pushed BaseViewController is gone.
  ASSERT_TRUE(runUntil([&] { return nav->viewControllers().size() == 3; }));
  const auto& stack = nav->viewControllers();
  EXPECT_EQ(stack[1], MainControllerV2::sharedMainController());
  auto login = std::dynamic_pointer_cast<LoginViewController>(stack[2]);
  ASSERT_TRUE(login);
  EXPECT_TRUE(login->isPasswordChanged);
  EXPECT_EQ(lastToastText(), LoginViewController::kPasswordChangedText);
  EXPECT_EQ(lastToastSeconds(), 3.0);
}

}  // namespace
}  // namespace ql
