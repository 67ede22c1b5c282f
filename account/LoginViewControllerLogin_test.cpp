// The login screen's requests: validation, the three logins, the account picker, the SMS code
// with its countdown, and no secret left in a log or plain file.
#include <filesystem>

#include "account/LoginScreenFixture.h"
#include "foundation/Toast.h"
#include "platform/keychain/Keychain.h"
#include "platform/sandbox/Sandbox.h"
#include "testing/LogCapture.h"
#include "testpeer/AccountRoutes.h"

namespace ql {
namespace {

using peer::Reply;
// The test peer accepts this password for 13800000001 and answers with two accounts, both named
// 王芳.
const std::string kWangPassword = "wang1234";

class LoginRequestTest : public test::LoginScreenFixture {
 protected:
  // Taps "登录" with the two fields, in a mode.
  void loginWith(const std::shared_ptr<LoginViewController>& s, const std::string& name,
                 const std::string& second) {
    L(s).usernameEdit->setText(name);
    (s->isVerifyCodeLogin ? L(s).verifycodeEdit : L(s).passwordEdit)->setText(second);
    ASSERT_TRUE(ui::driver::tap(L(s).loginBtn));
  }
  // True once loading() is false, which is the first thing each reply handler sets.
  bool replied(const std::shared_ptr<LoginViewController>& s) {
    return runUntil([&] { return !s->loading(); });
  }
  // Reads the rows through the picker, and so through the controller's numberOfRows and
  // titleForRow.
  std::vector<std::string> pickerRows(const std::shared_ptr<LoginViewController>& s) {
    std::vector<std::string> out;
    auto p = L(s).uIPickerView;
    for (int i = 0; i < p->numberOfRows(0); ++i) out.push_back(p->titleForRow(i, 0));
    return out;
  }
};

// A lone space counts as empty. In SMS mode the experience flag changes no toast text. Every
// validation toast uses the default offset of 150 and 1.5 seconds.
TEST_F(LoginRequestTest, ValidationStopsBeforeTheServer) {
  struct Case {
    bool sms, exp;
    std::string name, second;
    const char* toast;
  };
  const Case cases[] = {
      {false, false, " ", "x", "用户名不能为空"}, {false, false, "13800000001", "", "密码不能为空"},
      {false, true, "", "x", "请输入您的手机号"}, {false, true, "13800000001", " ", "请输入邀请码"},
      {true, false, "", "", "请输入您的手机号"},  {true, true, "13800000001", "", "请输入验证码"},
  };
  auto s = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toast);
    // The one-argument calls switch the mode. The experience flag is set after the switch.
    c.sms ? s->verifyCodeLogin(nullptr) : s->normalLogin(nullptr);
    s->isExpLogin = c.exp;
    loginWith(s, c.name, c.second);
    EXPECT_EQ(lastToastText(), c.toast);
    EXPECT_EQ(toasts().back().yOffset, 150);
    EXPECT_EQ(lastToastSeconds(), 1.5);
  }
  // None of the six taps sent a login request or left loading set.
  EXPECT_TRUE(test::requestsBesidesHome(http()).empty());
  EXPECT_FALSE(s->loading());
}

TEST_F(LoginRequestTest, OneAccountIsStoredReportedAndTheScreenCloses) {
  auto s = open();
  // Logs in with the phone number and the demo school's password for the kLiId account, which the
  // peer answers with a single account.
  loginWith(s, "13800000002", peer::DemoSchool().password(test::kLiId));
  ASSERT_TRUE(ui::driver::topHud());
  EXPECT_EQ(ui::driver::topHud()->labelText, LoginViewController::kLoggingInText);
  // The overlay covers the button; a second tap reaching it before the reply sends nothing.
  EXPECT_FALSE(ui::driver::reaches(L(s).loginBtn));
  // A direct call skips the overlay and reaches the loading_ guard, so the request count stays at
  // 1.
  s->loginBtnClick(L(s).loginBtn.get());
  ASSERT_TRUE(replied(s));
  EXPECT_EQ(http().requestCount("/api/loginV5.htm"), 1u);
  EXPECT_FALSE(LoadingView::current());
  EXPECT_EQ(LoginedUser::getLoginedUser()->accountId, test::kLiId);
  ASSERT_TRUE(waitForRequests("/api/logLogin.htm", 1));
  // The kick-flag hook comes last because onLoginReply clears it only after storeAndReport has
  // run.
  EXPECT_EQ(hooks.front(), "bind");
  EXPECT_NE(std::find(hooks.begin(), hooks.end(), "perform 4"), hooks.end());
  EXPECT_EQ(hooks.back(), "kick 0");
  auto main = MainControllerV2::sharedMainController();
  EXPECT_TRUE(main->isLogined());
  EXPECT_FALSE(main->navigationItem().rightBarButtonItem());
  EXPECT_EQ(nav->topViewController(), main);
  EXPECT_EQ(s->appearanceState(), ui::AppearanceState::Disappearing);  // the pop is animated
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(s->appearanceState(), ui::AppearanceState::Disappeared);
  EXPECT_FALSE(nav->isNavigationBarHidden());
}

TEST_F(LoginRequestTest, TwoAccountsOpenThePicker) {
  auto s = open();
  loginWith(s, "13800000001", kWangPassword);
  ASSERT_TRUE(replied(s));
  auto& l = L(s);
  EXPECT_TRUE(ui::driver::reaches(l.uIPickerViewBarOkBtn));
  EXPECT_FALSE(l.uIPickerView->isHidden());
  EXPECT_EQ(pickerRows(s), (std::vector<std::string>{"王芳", "王芳"}));
  EXPECT_EQ(l.uIPickerView->selectedRow(0), 0);
  // Only the kick flag was touched. Nothing is stored until a row is confirmed.
  EXPECT_EQ(hooks, (std::vector<std::string>{"kick 0"}));
  EXPECT_FALSE(LoginedUser::getLoginedUser());

  // Cancel hides both the picker and its bar and keeps the login screen on top.
  ASSERT_TRUE(ui::driver::tap(l.uIPickerViewBarCancelBtn));
  EXPECT_TRUE(l.uIPickerView->isHidden());
  EXPECT_TRUE(l.uIPickerViewBar->isHidden());
  EXPECT_FALSE(LoginedUser::getLoginedUser());
  EXPECT_EQ(nav->topViewController(), s);

  // A second multi-account login (by SMS code) opens at row 0 again; row 1 is stored.
  s->verifyCodeLogin(nullptr);
  loginWith(s, "13800000001", peer::kDemoVerifyCode);
  ASSERT_TRUE(replied(s));
  // The new reply starts again at row 0 even though row 1 was never chosen before.
  EXPECT_EQ(l.uIPickerView->selectedRow(0), 0);
  ASSERT_TRUE(ui::driver::turnPicker(l.uIPickerView, 1));
  ASSERT_TRUE(ui::driver::tap(l.uIPickerViewBarOkBtn));
  EXPECT_EQ(LoginedUser::getLoginedUser()->accountId, peer::kWangParentId);
  // The stored record marks the SMS mode with the string "true".
  EXPECT_EQ(LoginedUser::getLoginedUser()->isVerifyCodeLogin, "true");
  ASSERT_TRUE(waitForRequests("/api/logLogin.htm", 1));
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(nav->topViewController(), MainControllerV2::sharedMainController());
}

// Covers the preset selectedUser_ when the picker is never turned.
TEST_F(LoginRequestTest, ConfirmingWithoutTurningStoresTheFirst) {
  auto s = open();
  loginWith(s, "13800000001", kWangPassword);
  ASSERT_TRUE(replied(s));
  ASSERT_TRUE(ui::driver::tap(L(s).uIPickerViewBarOkBtn));
  EXPECT_EQ(LoginedUser::getLoginedUser()->accountId, test::kWangId);
  EXPECT_EQ(LoginedUser::getLoginedUser()->loginUsername, "13800000001");
}

// The invite-code reply stores the first account directly. There is no picker, no login report and
// no kick-flag change.
TEST_F(LoginRequestTest, AnExperienceLoginTakesTheFirstWithoutPickerOrReport) {
  auto s = open();
  s->tyQmr(nullptr);
  loginWith(s, "13800000001", peer::kDemoInviteCode);
  ASSERT_TRUE(replied(s));
  EXPECT_TRUE(L(s).uIPickerView->isHidden());
  EXPECT_EQ(LoginedUser::getLoginedUser()->accountId, test::kWangId);
  // Gives a late login report time to appear before counting it.
  advance(1);
  EXPECT_EQ(http().requestCount("/api/logLogin.htm"), 0u);
  EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "kick 0"), 0);
  EXPECT_EQ(nav->topViewController(), MainControllerV2::sharedMainController());
}

// loginBtnClick checks isVerifyCodeLogin before isExpLogin, so only the code login is sent. The
// peer refuses the code 000000.
TEST_F(LoginRequestTest, SmsModeLoginRunsTheCodeLoginAlsoWithTheExperienceFlag) {
  auto s = open();
  s->verifyCodeLogin(nullptr);
  s->isExpLogin = true;
  loginWith(s, "13800000002", "000000");
  ASSERT_TRUE(replied(s));
  EXPECT_EQ(http().requestCount("/api/loginByVerifyCode.htm"), 1u);
  EXPECT_EQ(http().requestCount("/api/loginByInviteCode.htm"), 0u);
  // A refused login leaves fields, mode and record as they were.
  EXPECT_EQ(L(s).usernameEdit->text(), "13800000002");
  EXPECT_TRUE(s->isVerifyCodeLogin);
  EXPECT_FALSE(LoginedUser::getLoginedUser());
  EXPECT_EQ(nav->topViewController(), s);
}

TEST_F(LoginRequestTest, TheCodeRequestCountsDownSixtySeconds) {
  auto s = open();
  s->verifyCodeLogin(nullptr);
  auto& l = L(s);
  auto b = l.verifyButton;
  // An empty phone: nothing sent, the toast in the middle of the screen, the keyboard back.
  ASSERT_TRUE(ui::driver::tap(b));
  EXPECT_EQ(lastToastText(), "请输入您的手机号码");
  // ToastPositionMiddle gives an offset of -50, and ToastDurationLong gives 3 seconds.
  EXPECT_EQ(toasts().back().yOffset, -50);
  EXPECT_EQ(toasts().back().on.lock(), s->view());
  EXPECT_TRUE(l.usernameEdit->isFirstResponder());
  EXPECT_EQ(lastToastSeconds(), 3.0);

  // A refusal: the server's message, the button stays enabled.
  http().replyOnce("POST", "/api/sendPhoneVerifyCode.htm", Reply::failure("手机号未注册"));
  l.usernameEdit->setText("13800000002");
  ASSERT_TRUE(ui::driver::tap(b));
  ASSERT_TRUE(runUntil([&] { return lastToastText() == "手机号未注册"; }));
  EXPECT_TRUE(b->isEnabled());
  EXPECT_FALSE(s->loading());

  ASSERT_TRUE(ui::driver::tap(b));
  ASSERT_TRUE(runUntil([&] { return !b->isEnabled(); }));
  EXPECT_EQ(http().requestCount("/api/sendPhoneVerifyCode.htm"), 2u);
  EXPECT_TRUE(l.verifycodeEdit->isFirstResponder());
  // The 60-second title and the 10-point font are set together with the disabled state, before any
  // tick.
  EXPECT_EQ(b->currentTitle(), "60秒后重新发送");
  EXPECT_EQ(b->titleLabel().font.size, 10);
  advance(1);
  EXPECT_EQ(b->currentTitle(), "59秒后重新发送");
  advance(58);
  EXPECT_EQ(b->currentTitle(), "1秒后重新发送");
  EXPECT_FALSE(b->isEnabled());
  advance(1);
  EXPECT_TRUE(b->isEnabled());
  // The enabled title shows again, while the disabled title keeps the last tick's 0.
  EXPECT_EQ(b->currentTitle(), "获取验证码");
  EXPECT_EQ(b->title(ui::ControlState::Disabled), "0秒后重新发送");
  EXPECT_EQ(b->titleLabel().font.size, 14);
  EXPECT_FALSE(s->countdownRunning());
}

TEST_F(LoginRequestTest, TheCountdownDiesWithItsScreen) {
  auto s = open();
  s->verifyCodeLogin(nullptr);
  L(s).usernameEdit->setText("13800000002");
  ASSERT_TRUE(ui::driver::tap(L(s).verifyButton));
  ASSERT_TRUE(runUntil([&] { return s->countdownRunning(); }));
  std::weak_ptr<LoginViewController> weak = s;
  s.reset();
  nav->pop(false);
  EXPECT_TRUE(weak.expired());
  // 61 seconds covers a whole countdown. The weak capture lets the ticks find nothing.
  advance(61);  // no tick reaches the released screen
  // A new login screen starts with the button enabled.
  auto fresh = open();
  EXPECT_TRUE(L(fresh).verifyButton->isEnabled());
}

// Two logins, one by password and one by SMS code, then a scan for the plain password, the MD5 hex
// of phone and password joined together, and the code. The scan covers every regular file in the
// sandbox except the keychain's.
TEST_F(LoginRequestTest, NoSecretInTheLogOrAnyPlainFile) {
  test::LogCapture capture;
  auto s = open();
  loginWith(s, "13800000002", "li123456");
  ASSERT_TRUE(replied(s));
  auto s2 = open();
  s2->verifyCodeLogin(nullptr);
  loginWith(s2, "13800000002", peer::kDemoVerifyCode);
  ASSERT_TRUE(replied(s2));
  ASSERT_TRUE(waitForRequests("/api/logLogin.htm", 2));
  advance(1);
  capture.stop();
  const std::string secrets[] = {"li123456", peer::md5Hex("13800000002li123456"),
                                 peer::kDemoVerifyCode};
  const auto keychain = platform::Keychain::shared().file();
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(sandboxRoot())) {
    if (!e.is_regular_file() || e.path() == keychain) continue;
    ++files;
    const std::string bytes = platform::readFile(e.path()).value_or("");
    for (const auto& secret : secrets) EXPECT_EQ(bytes.find(secret), std::string::npos) << e.path();
  }
  // At least two files are scanned, so the check is not passing on an empty directory.
  EXPECT_GE(files, 2);
}

}  // namespace
}  // namespace ql
