/*
 * Tests for the points query. They check that nothing is sent without a user record, and that with
 * one, the query carries the account, the year, the integer month and the peer's signature, and
 * completes once.
 */
#include "subscription/IntegralTask.h"

#include <gtest/gtest.h>

#include "platform/http/HttpTransport.h"
#include "store/LoginedUser.h"
#include "testing/PeerFixture.h"

namespace ql {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
const std::string kParent = "a1000000000000000000000000000004";

class IntegralTaskTest : public test::PeerFixture {
 protected:
  void TearDown() override {
    LoginedUser::forgetCurrent();
    PeerFixture::TearDown();
  }
};

TEST_F(IntegralTaskTest, SignsAccountYearAndIntegerMonthAndCompletesOnce) {
  int calls = 0;
  IntegralTask().getIntegral("2026", "11", [&](bool, std::optional<Json>) { ++calls; });
  // Letting the loop settle shows that no callback is merely running late.
  ASSERT_TRUE(settle());
  EXPECT_EQ(calls, 0);  // no user record: nothing sent, no callback
  EXPECT_EQ(http().requestCount(), 0u);

  auto u = std::make_shared<LoginedUser>();
  u->accountId = kParent;
  LoginedUser::setLoginedUser(u);
  std::optional<Json> reply;
  IntegralTask().getIntegral("2026", "011", [&](bool ok, std::optional<Json> r) {
    ++calls;
    EXPECT_TRUE(ok);
    reply = std::move(r);
  });
  ASSERT_TRUE(runUntil([&] { return calls > 0; }));
  // Polling once more after the first callback catches a second one before the count is checked.
  loop().poll();
  EXPECT_EQ(calls, 1);
  auto r = http().lastRequest("/user/getUserIntegral.htm");
  EXPECT_EQ(r->method, "POST");
  EXPECT_EQ(r->rawBody, "");
  EXPECT_EQ(r->query,
            (Pairs{{"accountId", kParent},
                   {"year", "2026"},
                   {"month", "11"},
                   {"securyKey",
                    peer::signatureOf({{"accountId", kParent}, {"month", "11"}, {"year", "2026"}},
                                      kParent)}}));
  EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
  EXPECT_EQ((*reply)["total"], "135");
  EXPECT_EQ((*reply)["result"].size(), 2u);
}

}  // namespace
}  // namespace ql
