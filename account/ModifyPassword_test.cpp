// The password change screen: its fields, the checks, the signed request, the outcome toasts and
// the stored login password after an accepted change.
#include "account/ModifyPassword.h"

#include "platform/keychain/Keychain.h"
#include "platform/services/Analytics.h"
#include "platform/ui/TestDriver.h"
#include "store/AppHooks.h"
#include "store/LoginedUser.h"
#include "testing/ScreenFixture.h"

namespace ql {
namespace {

using peer::Reply;

// Each test starts from a saved logged-in record (account kLiId, login password "li123456") and
// the screen pushed without animation; the request's accountId is taken from that record.
class ModifyPasswordTest : public test::PeerScreenFixture {
 protected:
  void SetUp() override {
    PeerScreenFixture::SetUp();
    auto user = std::make_shared<LoginedUser>();
    user->accountId = peer::kLiId;
    user->username = "13800000002";
    user->autoLogin = "true";
    user->loginPassword = "li123456";
    LoginedUser::setLoginedUserAndSaveToFile(user);
    screen = std::make_shared<ModifyPassword>();
    nav->push(screen, false);
  }
  // Index 0 is the current password, 1 the new one and 2 the confirmation, each reached through
  // the screen's own fieldOf.
  std::shared_ptr<ui::TextField> field(int i) {
    const ui::View::Ptr rows[] = {screen->oldPasswordView, screen->passwordView,
                                  screen->confirmView};
    return ModifyPassword::fieldOf(rows[i]);
  }
  // setText writes the text directly rather than typing it, which is why the first test can put
  // 100 characters in a field before it tries typing.
  void fill(const std::string& a, const std::string& b, const std::string& c) {
    field(0)->setText(a);
    field(1)->setText(b);
    field(2)->setText(c);
  }
  std::shared_ptr<ModifyPassword> screen;
};

// On a 375-wide screen the rows are 43 high and 53 apart, each field sits at x 105 with width 265,
// and the button sits at y 149; the first field gets focus and the "修改密码" page view begins.
TEST_F(ModifyPasswordTest, RowsFieldsAndTheHundredPositionRule) {
  const char* placeholders[] = {"请输入当前密码", "请输入新密码", "请确认新密码"};
  for (int i = 0; i < 3; ++i) {
    auto f = field(i);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tag(), i + 1);
    EXPECT_EQ(f->placeholder, placeholders[i]);
    EXPECT_TRUE(f->secureTextEntry);
    EXPECT_EQ(f->returnKeyType, i == 2 ? ui::ReturnKeyType::Done : ui::ReturnKeyType::Next);
    EXPECT_EQ(f->frame(), (ui::Rect{105, 0, 265, 43}));
  }
  EXPECT_EQ(screen->passwordView->frame(), (ui::Rect{0, 53, 375, 43}));
  EXPECT_EQ(screen->confirmBtn->frame(), (ui::Rect{15, 149, 345, 43}));
  EXPECT_TRUE(field(0)->isFirstResponder());
  EXPECT_EQ(platform::Analytics::shared().pageEvents().back(),
            (platform::Analytics::PageEvent{true, "修改密码"}));

  // At 100 characters (kMaxPosition), typing one more at the end is refused, but replacing range
  // {99,1} passes because the length stays 100.
  field(0)->setText(std::string(100, 'a'));
  field(0)->setSelectedRange({100, 0});
  EXPECT_FALSE(ui::driver::type(field(0), "b"));
  EXPECT_TRUE(ui::driver::replace(field(0), {99, 1}, "c"));
  std::string typed(99, 'a');
  typed.push_back('c');
  EXPECT_EQ(field(0)->text(), typed);
  // Return on the last field, whose key is Done, resigns focus instead of moving on.
  ASSERT_TRUE(ui::driver::focus(field(2)));
  ASSERT_TRUE(ui::driver::pressReturn(field(2)));
  EXPECT_FALSE(field(2)->isFirstResponder());
}

// The toast names the first failing check, in order: current, new, confirmation, then the
// mismatch. Whitespace-only text ("   ", " ") counts as empty, "Abc" and "abc" differ, and every
// toast lasts 3 seconds.
TEST_F(ModifyPasswordTest, ChecksStopAtTheFirstFailure) {
  struct Case {
    const char *a, *b, *c, *toast;
  };
  const Case cases[] = {{"", "", "", "请输入当前密码"},
                        {"   ", "x", "x", "请输入当前密码"},
                        {"li123456", " ", "x", "请输入新密码"},
                        {"li123456", "Abc", "", "请确认新密码"},
                        {"li123456", "Abc", "abc", "两次输入的密码不一致"}};
  for (const auto& c : cases) {
    fill(c.a, c.b, c.c);
    ASSERT_TRUE(ui::driver::tap(screen->confirmBtn));
    EXPECT_EQ(lastToastText(), c.toast);
    EXPECT_EQ(lastToastSeconds(), 3.0);
  }
  // Time is advanced so that any queued request would have gone out before none are counted.
  advance(0.1);
  EXPECT_EQ(http().requestCount("/android/modifyPasswordV2.htm"), 0u);
}

TEST_F(ModifyPasswordTest, TheSignedRequestAndItsOutcomes) {
  // The &, = and space must survive query encoding so that the server gets back the same new
  // password.
  const std::string fresh = "n&w= pass";
  http().route("POST", "/android/modifyPasswordV2.htm", [](const peer::Request&) {
    return Reply::success({{"message", "已修改"}});
  });
  fill("li123456", fresh, fresh);
  ASSERT_TRUE(ui::driver::tap(screen->confirmBtn));
  ASSERT_TRUE(waitForRequests("/android/modifyPasswordV2.htm", 1));
  auto r = *http().lastRequest("/android/modifyPasswordV2.htm");
  // The request is signed and has no body, and its query holds exactly four items in this order,
  // the last being "securyKey".
  EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);
  EXPECT_TRUE(r.rawBody.empty());
  ASSERT_EQ(r.query.size(), 4u);
  EXPECT_EQ(r.query[0], (std::pair<std::string, std::string>{"accountId", peer::kLiId}));
  EXPECT_EQ(r.query[1], (std::pair<std::string, std::string>{"password", "li123456"}));
  EXPECT_EQ(r.query[2], (std::pair<std::string, std::string>{"newPassword", fresh}));
  EXPECT_EQ(r.query[3].first, "securyKey");
  // A reply carrying "message" toasts that message on the screen's own view.
  ASSERT_TRUE(runUntil([&] { return lastToastText() == "已修改"; }));
  EXPECT_EQ(toasts().back().on.lock(), screen->view());
  // The stored login password is the new one, in the keychain, and the fields stay.
  LoginedUser::forgetCurrent();
  EXPECT_EQ(LoginedUser::getLoginedUser()->loginPassword, fresh);
  EXPECT_EQ(field(1)->text(), fresh);

  struct Case {
    Reply reply;
    const char* toast;
  };
  // Without a message, "1" gives "修改成功！", while "0" and an HTTP 500 text reply both give "修改失败！";
  // a refusal's own message is shown as is. replyOnce answers only the next request.
  const Case cases[] = {{Reply::json(Json{{"success", "1"}}), "修改成功！"},
                        {Reply::failure("当前密码错误"), "当前密码错误"},
                        {Reply::json(Json{{"success", "0"}}), "修改失败！"},
                        {Reply::text("oops", "text/plain", 500), "修改失败！"}};
  for (const auto& c : cases) {
    http().replyOnce("POST", "/android/modifyPasswordV2.htm", c.reply);
    const size_t before = toasts().size();
    ASSERT_TRUE(ui::driver::tap(screen->confirmBtn));
    // The wait is on the toast count rather than the text, because two cases end with the same
    // text.
    ASSERT_TRUE(runUntil([&] { return toasts().size() > before; }));
    EXPECT_EQ(lastToastText(), c.toast);
  }
}

// With no record in memory or on file, the tap fails at once with "修改失败！" and sends nothing,
// although every field passes the checks.
TEST_F(ModifyPasswordTest, NoRecordSendsNothing) {
  LoginedUser::setLoginedUser(nullptr);
  LoginedUser::removeLoginedUserFromFile();
  fill("a", "b", "b");
  ASSERT_TRUE(ui::driver::tap(screen->confirmBtn));
  EXPECT_EQ(lastToastText(), "修改失败！");
  advance(0.1);
  EXPECT_EQ(http().requestCount("/android/modifyPasswordV2.htm"), 0u);
}

}  // namespace
}  // namespace ql
