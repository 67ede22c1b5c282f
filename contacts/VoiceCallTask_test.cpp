/*
 * Calls the dial-back task as a logged-in user against the fixture's peer server. It records which
 * callback ran and the message that came with it.
 */
#include "contacts/VoiceCallTask.h"

#include <gtest/gtest.h>

#include "store/LoginedUser.h"
#include "testing/PeerFixture.h"

namespace ql {
namespace {

class VoiceCallTaskTest : public test::PeerFixture {
 protected:
  void SetUp() override {
    PeerFixture::SetUp();
    auto user = std::make_shared<LoginedUser>();
    user->accountId = peer::kWangId;
    user->autoLogin = "true";
    LoginedUser::setLoginedUser(user);
  }
  void TearDown() override {
    LoginedUser::forgetCurrent();
    PeerFixture::TearDown();
  }
  // Calls `toUserId` and waits for exactly one of the two callbacks.
  struct Answer {
    int calls = 0;
    bool ok = false;
    std::string message;
  };
  // After the first callback, the loop is polled once more so that a second call would be counted;
  // exactly one call is expected.
  Answer call(const std::string& toUserId) {
    Answer a;
    std::make_shared<VoiceCallTask>()->call(
        toUserId,
        [&a](const TaskResult& r) {
          ++a.calls;
          a.ok = true;
          a.message = r.message.value_or("");
        },
        [&a](const std::optional<TaskResult>& r) {
          ++a.calls;
          a.message = r ? r->message.value_or("") : "";
        });
    EXPECT_TRUE(runUntil([&] { return a.calls > 0; }));
    loop().poll();
    EXPECT_EQ(a.calls, 1);
    return a;
  }
};

TEST_F(VoiceCallTaskTest, DialsTheContactUnderTheSignatureAndReportsTheServersWords) {
  // The peer accepts 20002 and refuses 99999, each with its own message.
  const auto dialled = call("20002");
  EXPECT_TRUE(dialled.ok);
  EXPECT_EQ(dialled.message, "已呼叫");
  const auto r = http().lastRequest(VoiceCallTask().returnSubUrl());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->param("toUserId"), "20002");
  EXPECT_EQ(r->param("accountId"), peer::kWangId);
  EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);

  const auto refused = call("99999");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, "对方号码不可用");
}

}  // namespace
}  // namespace ql
