// The personal-template request of each kind against the demo school: path, the query signed
// over the account id alone, no body; and no user.
#include "messages/compose/GetMsgTemplateTask.h"

#include <gtest/gtest.h>

#include "store/LoginedUser.h"
#include "testing/PeerFixture.h"
#include "testpeer/DemoSchool.h"

namespace ql {
namespace {

// Forgets the current user after each case so that a login never carries over into the next case.
class GetMsgTemplateTaskTest : public test::PeerFixture {
 protected:
  void TearDown() override {
    LoginedUser::forgetCurrent();
    PeerFixture::TearDown();
  }
};

TEST_F(GetMsgTemplateTaskTest, EachKindAsksItsListSignedOverTheAccountAlone) {
  // Only the account id and owner type are set, because the request must carry the account id
  // alone.
  auto u = std::make_shared<LoginedUser>();
  u->accountId = peer::kWangId;
  u->ownerType = "2";
  LoginedUser::setLoginedUser(u);
  struct Case {
    int kind;
    const char* path;
    size_t count;
  } cases[] = {
      {1, "/message/getPersonalDailyPerfomanceTemplatesList.htm", 4},
      {2, "/message/getPersonalNoticeTemplateList.htm", 2},
      {3, "/message/getPersonalHomeworkTemplatesList.htm", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    int calls = 0;
    Json reply;
    // The task is a temporary object, and its reply arrives through the HTTP client, so runUntil
    // drives the loop until the callback has run.
    std::make_shared<GetMsgTemplateTask>()->getMsgTemplate4Message(
        c.kind, [&](bool ok, std::optional<Json> r) {
          ++calls;
          EXPECT_TRUE(ok);
          reply = r.value_or(Json());
        });
    ASSERT_TRUE(runUntil([&] { return calls > 0; }));
    // One more poll after the first completion gives any second completion a chance to show up in
    // the count.
    loop().poll();
    EXPECT_EQ(calls, 1);
    auto r = http().lastRequest(c.path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->method, "POST");
    // The signature covers the account pair alone, and securyKey follows it.
    EXPECT_EQ(r->rawQuery, "accountId=" + peer::kWangId + "&securyKey=" +
                               peer::signatureOf({{"accountId", peer::kWangId}}, peer::kWangId));
    EXPECT_EQ(r->rawBody, "");
    EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
    // These counts are the demo school's template lists for 王: 4 daily-performance, 2 notice and 1
    // homework template.
    EXPECT_EQ(reply["objectList"].size(), c.count);
  }
}

TEST_F(GetMsgTemplateTaskTest, WithoutAUserItCompletesAtOnceAndSendsNothing) {
  // Forgets the current user and removes the stored one, so the task can find a user in neither
  // place.
  LoginedUser::forgetCurrent();
  LoginedUser::removeLoginedUserFromFile();
  int calls = 0;
  std::make_shared<GetMsgTemplateTask>()->getMsgTemplate4Message(
      2, [&](bool ok, std::optional<Json> r) {
        ++calls;
        EXPECT_FALSE(ok);
        EXPECT_EQ(*r, (Json{{"success", "0"}, {"error", "请登录客户端"}}));
      });
  // This is checked right after the call, with no loop run, so the no-user completion must be
  // synchronous.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(http().requestCount(), 0u);
}

}  // namespace
}  // namespace ql
