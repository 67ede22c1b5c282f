// Push-channel binding against the peer's application server, and the hooks the user record uses.
#include <gtest/gtest.h>

#include "foundation/NetworkState.h"
#include "foundation/SecurityUtils.h"
#include "msgclient/MsgClientFixture.h"
#include "msgclient/MsgClientWiring.h"
#include "platform/services/PushService.h"

namespace ql {
namespace {

// Tests push-id binding through the app hooks that installMsgClientHooks fills, with a recording
// push service made the shared one before the hooks are installed. Posts are counted by path from
// the fixture's recorded HTTP traffic. The tests check the signed bind form, the channel binding
// that comes first when no ids are known, each condition under which unbind posts nothing, and
// that the disconnect and kick hooks reach the manager.
class PushBindingTest : public test::MsgClientTest {
 protected:
  void SetUp() override {
    MsgClientTest::SetUp();
    push = std::make_shared<platform::RecordingPushService>();
    platform::PushService::setShared(push);
    installMsgClientHooks();
  }
  size_t posts(const std::string& path) {
    size_t n = 0;
    for (const auto& r : http().requests())
      if (r.path == path) ++n;
    return n;
  }
  std::shared_ptr<platform::RecordingPushService> push;
};

TEST_F(PushBindingTest, KnownIdsBindAtOnceWithSignedFields) {
  push->setIds("pu1", "ch1");
  AppHooks::shared().bindPushInfo();
  ASSERT_TRUE(runUntil([&] { return posts("/push/bind.htm") == 1; }));
  EXPECT_TRUE(push->calls().empty());  // no channel binding needed
  auto r = http().requests().back();
  EXPECT_EQ(r.method, "POST");
  Json fields = r.paramsJson();
  EXPECT_EQ(fields["accountId"], kMe);
  EXPECT_EQ(fields["puserId"], "pu1");
  EXPECT_EQ(fields["channelId"], "ch1");
  EXPECT_EQ(fields["platformType"], "5");
  EXPECT_EQ(fields["version"], "1");
  // The signature is the secure key computed over every other field, so securyKey is removed
  // before recomputing it for comparison.
  Json unsigned_ = fields;
  unsigned_.erase("securyKey");
  EXPECT_EQ(fields["securyKey"], *SecurityUtils::createSecureKey(unsigned_));
}

TEST_F(PushBindingTest, WithoutIdsTheChannelIsBoundFirst) {
  push->setBindChannelResult("pu1", "ch1", std::string("denied"));
  AppHooks::shared().bindPushInfo();
  ASSERT_TRUE(runUntil([&] { return push->calls().size() == 1; }));
  // A channel binding that reports an error must post nothing; polling drains the loop so that a
  // late post would have shown up.
  loop().poll();
  EXPECT_EQ(posts("/push/bind.htm"), 0u);
  // With the error cleared, a second bind call binds the channel again and then posts, which makes
  // two channel calls in all.
  push->setBindChannelResult("pu1", "ch1", std::nullopt);
  AppHooks::shared().bindPushInfo();
  ASSERT_TRUE(runUntil([&] { return posts("/push/bind.htm") == 1; }));
  EXPECT_EQ(push->calls().size(), 2u);
}

TEST_F(PushBindingTest, EachUnbindGateSendsNothing) {
  push->setIds("pu1", "ch1");
  // Four conditions each stop the unbind: no network, an empty push user id, no logged-in user,
  // and an account id made only of whitespace. Only a real login afterwards posts, once, naming
  // that account.
  NetworkState::setNetworkEnabled(false);
  AppHooks::shared().unBindPushInfo();
  NetworkState::setNetworkEnabled(true);
  push->setIds("", "ch1");
  AppHooks::shared().unBindPushInfo();
  push->setIds("pu1", "ch1");
  LoginedUser::setLoginedUser(nullptr);
  AppHooks::shared().unBindPushInfo();
  auto blank = std::make_shared<LoginedUser>();
  blank->accountId = "  \t ";  // an id of spaces is no account either
  LoginedUser::setLoginedUser(blank);
  AppHooks::shared().unBindPushInfo();
  loop().poll();
  EXPECT_EQ(posts("/push/unBind.htm"), 0u);
  auto me = std::make_shared<LoginedUser>();
  me->accountId = kMe;
  LoginedUser::setLoginedUser(me);
  AppHooks::shared().unBindPushInfo();
  ASSERT_TRUE(runUntil([&] { return posts("/push/unBind.htm") == 1; }));
  EXPECT_EQ(http().requests().back().paramsJson()["accountId"], kMe);
}

TEST_F(PushBindingTest, DisconnectAndKickHooksReachTheManager) {
  AppHooks::shared().setKickSelf(false);
  EXPECT_FALSE(mng().isKickSelf());
  login();
  AppHooks::shared().disConnect();
  // Disconnect must stop the client's timer and close the peer's connection, and the kick flag
  // passes straight through to the manager.
  EXPECT_FALSE(mng().rncfclient().hasTimer());
  ASSERT_TRUE(runUntil([&] { return msgServer().openCount() == 0; }));
}

}  // namespace
}  // namespace ql
