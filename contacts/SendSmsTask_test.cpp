/*
 * Checks the invitation form sent to the peer server, with one user logged in per test, and that
 * refused input sends no request and gets no callback.
 */
#include "contacts/SendSmsTask.h"

#include <gtest/gtest.h>

#include "store/LoginedUser.h"
#include "testing/Completion.h"
#include "testing/PeerFixture.h"

namespace ql {
namespace {

class SendSmsTaskTest : public test::PeerFixture {
 protected:
  void TearDown() override {
    // Logging out after each test leaves the next one without a user, which the first call of the
    // empty-input test relies on.
    LoginedUser::forgetCurrent();
    PeerFixture::TearDown();
  }
  static void logIn() {
    auto user = std::make_shared<LoginedUser>();
    user->accountId = peer::kWangId;
    user->autoLogin = "true";
    LoginedUser::setLoginedUser(user);
  }
};

TEST_F(SendSmsTaskTest, SendsIdsWithOnePlaceholderNumberEachUnderTheSignature) {
  logIn();
  test::Outcome o;
  // The content carries an ampersand, to show the field arrives whole.
  SendSmsTask::sendSms({"a2", "a3"}, "请下载青萝学 & 加入班级", o.into());
  ASSERT_TRUE(test::calledOnce(o));
  EXPECT_TRUE(o.ok);
  const auto r = http().lastRequest(SendSmsTask::kPath);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->param("accountId"), peer::kWangId);
  EXPECT_EQ(r->param("sendContent"), "请下载青萝学 & 加入班级");
  EXPECT_EQ(r->param("from"), "5");
  EXPECT_EQ(r->param("toAccountIdStr"), "a2,a3");
  const std::string phone = SendSmsTask::placeholderPhone();
  EXPECT_EQ(r->param("phoneStrs"), phone + "," + phone);
  EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
}

TEST_F(SendSmsTaskTest, SendsNothingWithoutAUserIdsOrWords) {
  test::Outcome o;
  SendSmsTask::sendSms({"a2"}, "邀请", o.into());  // no user
  logIn();
  SendSmsTask::sendSms({}, "邀请", o.into());
  // Content of only whitespace counts as blank.
  SendSmsTask::sendSms({"a2"}, " \n", o.into());
  // settle lets any stray request or callback land before the zero counts are checked.
  ASSERT_TRUE(settle());
  EXPECT_EQ(o.calls, 0);
  EXPECT_EQ(http().requestCount(SendSmsTask::kPath), 0u);
}

}  // namespace
}  // namespace ql
