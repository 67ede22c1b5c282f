// The protocol client against the peer's message server: login, results, Act and heartbeat,
// reconnection on the 5-second tick, the kick.
#include <gtest/gtest.h>

#include "msgclient/MsgClientFixture.h"
#include "msgclient/proto/LoginPDU.h"
#include "platform/device/Device.h"
#include "platform/net/Reachability.h"

namespace ql {
namespace {

using test::MsgClientTest;

// Runs against the fixture's fake message server and manager; the tests move the loop's clock with
// advance.
class ProtocolClientTest : public MsgClientTest {};

TEST_F(ProtocolClientTest, LoginCarriesTokenNameLocalTimeAndExtension) {
  // A fixed manual clock makes the login timestamp predictable; the expected 14 digits come from
  // this instant in the device's zone.
  loop().useManualClock(std::chrono::system_clock::time_point(std::chrono::seconds(1773100800)));
  // The server is given no result to answer with, so the test inspects the login exactly as it was
  // sent.
  msgServer().setLoginResult(std::nullopt);
  mng().setKickSelf(false);
  ASSERT_TRUE(mng().initByUserName(kMe, "tok"));
  ASSERT_TRUE(runUntil([&] { return msgServer().loginCount() == 1; }));
  auto login = *msgServer().lastLogin();
  EXPECT_TRUE(login.complete);
  EXPECT_EQ(login.loginType, 2);
  EXPECT_EQ(login.token, "tok");
  EXPECT_EQ(login.name, kMe);
  EXPECT_EQ(login.timestamp, "20260310080000");  // 00:00 UTC in Beijing
  // setKickSelf(false) makes the last field 0; the middle field is the manager's unique id.
  EXPECT_EQ(login.extInfo, std::string(kMe) + "|" + mng().uniqueId() + "|0");
}

TEST_F(ProtocolClientTest, LoginResultsTable) {
  struct Case {
    std::optional<std::string> body;  // one byte, or a longer body
    bool ready;
    std::optional<std::string> loginMessage;
    std::optional<std::string> quitMessage;
  };
  // Each entry pairs a result body with what must follow: a ready PDU and a login notice only for
  // 0, a login notice for the other codes, a quit notice for 8, and nothing for 9 or for a
  // two-byte body.
  const std::vector<std::pair<std::string, Case>> cases = {
      {std::string(1, char(0)), {std::nullopt, true, "login success", std::nullopt}},
      {std::string(1, char(1)), {std::nullopt, false, "用户名或密码错误", std::nullopt}},
      {std::string(1, char(2)), {std::nullopt, false, "本地时间错误", std::nullopt}},
      {std::string(1, char(4)), {std::nullopt, false, "令牌错误", std::nullopt}},
      {std::string(1, char(5)), {std::nullopt, false, "未知错误", std::nullopt}},
      {std::string(1, char(8)), {std::nullopt, false, std::nullopt, "other client login"}},
      {std::string(1, char(9)), {std::nullopt, false, std::nullopt, std::nullopt}},
      {std::string("\x00\x00", 2), {std::nullopt, false, std::nullopt, std::nullopt}},
  };
  msgServer().setLoginResult(std::nullopt);
  for (const auto& [body, c] : cases) {
    SCOPED_TRACE(testing::Message()
                 << "body of " << body.size() << " bytes, first " << int(uint8_t(body[0])));
    posted.clear();
    size_t readies = msgServer().readyCount();
    size_t logins = msgServer().loginCount();
    // Each round configures the client again, so it opens a new connection and sends a fresh
    // login, which the count checks.
    ASSERT_TRUE(mng().initByUserName(kMe, "tok"));
    ASSERT_TRUE(runUntil([&] { return msgServer().loginCount() == logins + 1; }));
    peer::PduWriter w(peer::cmd::kLoginResp);
    w.bytes(body);
    msgServer().send(w.finish());
    // An Act after the result: once it is answered, the result has been read.
    size_t acts = msgServer().actRepliesMatched();
    // The connection answers the Act only after framing the result that came before it on the same
    // stream, so a matched Act reply proves the result was handled.
    msgServer().sendAct();
    ASSERT_TRUE(runUntil([&] { return msgServer().actRepliesMatched() == acts + 1; }));
    if (c.ready) {
      ASSERT_TRUE(runUntil([&] { return msgServer().readyCount() == readies + 1; }));
    }
    EXPECT_EQ(msgServer().readyCount(), readies + (c.ready ? 1 : 0));
    auto logins_ = notices(kLoginRespNotification);
    auto quits = notices(kQuitNotification);
    ASSERT_EQ(logins_.size(), c.loginMessage ? 1u : 0u);
    ASSERT_EQ(quits.size(), c.quitMessage ? 1u : 0u);
    if (c.loginMessage) {
      const auto& v = logins_[0].payload.values;
      EXPECT_EQ(v["message"], *c.loginMessage);
      // The notice's return field is 0 only for result 0 and 1 otherwise, while extinfo carries
      // the raw code.
      EXPECT_EQ(v["return"], body[0] == 0 ? 0 : 1);
      EXPECT_EQ(v["extinfo"], int(uint8_t(body[0])));
    }
    if (c.quitMessage) {
      // Result 8 becomes a quit with reason 1, because the client calls onQuit(1).
      EXPECT_EQ(quits[0].payload.values["extinfo"], 1);
      EXPECT_EQ(quits[0].payload.values["message"], *c.quitMessage);
    }
  }
}

TEST_F(ProtocolClientTest, ReadyGoesOutBeforeTheLoginNotice) {
  bool readyQueuedAtNotice = false;
  auto token = platform::NotificationCenter::defaultCenter().addObserver(
      kLoginRespNotification, [&](const platform::Notification&) {
        // Sends are refused before the login is accepted; here the ready PDU is already out, so
        // nothing else can have gone before it.
        readyQueuedAtNotice = mng().rncfclient().isLoginAccepted();
      });
  login();
  EXPECT_TRUE(readyQueuedAtNotice);
  ASSERT_EQ(notices(kLoginRespNotification).size(), 1u);
  // The ready PDU is the first thing after the login on the wire.
  auto received = msgServer().received();
  ASSERT_GE(received.size(), 2u);
  // On the wire the login comes first and the ready PDU second, with nothing between them.
  EXPECT_EQ(received[0].frame.header.command, peer::cmd::kLogin);
  EXPECT_EQ(received[1].frame.header.command, peer::cmd::kReady);
  // The ready PDU is header-only: 26 bytes.
  EXPECT_EQ(received[1].frame.bytes.size(), 26u);
}

TEST_F(ProtocolClientTest, ActSilenceOf62SecondsReconnectsOnTheSameTick) {
  login();
  // This is the only Act, so its stamp stays the reference for every later tick.
  msgServer().sendAct();
  ASSERT_TRUE(runUntil([&] { return msgServer().actRepliesMatched() == 1; }));
  // Ticks at 5, 10, ... 60 s: 60 s since the Act keeps the login.
  advance(60);
  EXPECT_TRUE(mng().rncfclient().isLoginOK());
  EXPECT_EQ(msgServer().loginCount(), 1u);
  // The tick at 65 s finds 65 > 61: login lost, a new connection and login at once.
  advance(5);
  ASSERT_TRUE(runUntil([&] { return msgServer().loginCount() == 2; }));
}

// The Act falls between ticks so the exact limit is tested: the check is elapsed > 61, so 61 s
// keeps the login and 66 s loses it.
TEST_F(ProtocolClientTest, SixtyOneSecondsKeepTheLogin) {
  login();
  advance(4);  // the Act comes 1 s before the tick at 5 s
  msgServer().sendAct();
  ASSERT_TRUE(runUntil([&] { return msgServer().actRepliesMatched() == 1; }));
  advance(1 + 60);  // the tick at 65 s: 61 s after the Act
  EXPECT_TRUE(mng().rncfclient().isLoginOK());
  advance(5);  // 66 s after it
  // The tick at 70 s sees 66 > 61 and reconnects at once.
  ASSERT_TRUE(runUntil([&] { return msgServer().loginCount() == 2; }));
}

// Without any Act, lastActTime is empty and checkActIfTimeOut counts 0 seconds, so ten minutes
// pass and the first login is kept.
TEST_F(ProtocolClientTest, NoActNeverTimesOut) {
  login();
  advance(600);
  EXPECT_TRUE(mng().rncfclient().isLoginOK());
  EXPECT_EQ(msgServer().loginCount(), 1u);
}

TEST_F(ProtocolClientTest, UnreachableHostIsCheckedEveryTick) {
  // runTimer asks canReachable before connecting; with this status no tick connects.
  platform::Reachability::shared().setStatus(platform::NetworkStatus::NotReachable);
  msgServer().setLoginResult(std::nullopt);
  mng().initByUserName(kMe, "tok");
  ASSERT_TRUE(runUntil([&] { return msgServer().loginCount() == 1; }));
  // Closing the server side drops the login; the client ends up logged out with no open
  // connection.
  msgServer().close();
  ASSERT_TRUE(
      runUntil([&] { return !mng().rncfclient().isLoginOK() && msgServer().openCount() == 0; }));
  advance(30);
  loop().poll();
  // Six ticks pass in 30 s, yet the server has accepted only the first connection.
  EXPECT_EQ(msgServer().acceptedCount(), 1u);
  platform::Reachability::shared().setStatus(platform::NetworkStatus::ReachableViaWiFi);
  // The first tick after the host becomes reachable reconnects and logs in.
  advance(5);
  ASSERT_TRUE(runUntil([&] { return msgServer().loginCount() == 2; }));
}

TEST_F(ProtocolClientTest, ConfiguringTwiceLeavesOneTimer) {
  // Refused connections keep the client logged out, so every tick calls connect again; even so,
  // the number of timers must not grow.
  msgServer().setAcceptMode(peer::MsgServer::AcceptMode::Refuse);
  mng().initByUserName(kMe, "tok");
  // The second call stops the first tick before scheduling its own.
  mng().initByUserName(kMe, "tok");
  size_t before = loop().pendingTimers();
  EXPECT_TRUE(mng().rncfclient().hasTimer());
  advance(5);
  advance(5);
  // Two reconnecting ticks leave the number of pending timers unchanged: one repeating tick
  // remains.
  EXPECT_EQ(loop().pendingTimers(), before);
}

TEST_F(ProtocolClientTest, KickEndsTheLoginForGood) {
  login();
  // A quit with reason 1 is the kick, and onQuit stops the tick.
  msgServer().sendQuit(1);
  ASSERT_TRUE(runUntil([&] { return notices(kQuitNotification).size() == 1; }));
  auto quit = notices(kQuitNotification)[0].payload.values;
  EXPECT_EQ(quit["return"], 0);
  EXPECT_EQ(quit["message"], "other client login");
  EXPECT_EQ(quit["extinfo"], 1);
  EXPECT_FALSE(mng().rncfclient().hasTimer());
  msgServer().close();
  ASSERT_TRUE(runUntil([&] { return msgServer().openCount() == 0; }));
  // An hour passes with the server side closed and brings no reconnection, because no tick is
  // left.
  advance(3600);
  loop().poll();
  EXPECT_EQ(msgServer().acceptedCount(), 1u);
}

// Reasons other than 1 pass through as extinfo, each with its own message.
TEST_F(ProtocolClientTest, QuitReasonsTable) {
  login();
  for (auto [reason, message] :
       std::vector<std::pair<int, std::string>>{{0, "normal quit"}, {7, "local success"}}) {
    posted.clear();
    msgServer().sendQuit(static_cast<uint8_t>(reason));
    ASSERT_TRUE(runUntil([&] { return notices(kQuitNotification).size() == 1; }));
    EXPECT_EQ(notices(kQuitNotification)[0].payload.values["message"], message);
    EXPECT_EQ(notices(kQuitNotification)[0].payload.values["extinfo"], reason);
  }
}

// setTimestamp accepts only a 14-character text; a shorter, longer or empty text leaves the field
// zeroed.
TEST(LoginPDUTest, TimestampTakesExactly14BytesAndLongFieldsFail) {
  LoginPDU p;
  EXPECT_EQ(p.m_TimeStamp, (std::array<uint8_t, 14>{}));
  for (const char* bad : {"2026031008000", "202603100800000", ""}) {
    p.setTimestamp(bad);
    EXPECT_EQ(p.m_TimeStamp, (std::array<uint8_t, 14>{})) << bad;
  }
  p.setTimestamp("20260310080000");
  EXPECT_EQ(p.timestampText(), "20260310080000");

  // A 256-byte token is too long to encode, and the error text names sizes only.
  p.m_Token = std::string(256, 't');
  Bytes out;
  EXPECT_FALSE(p.encode(out));
  EXPECT_EQ(p.lastError().find("tttt"), std::string::npos);  // sizes only, never the token
  p.m_Token = "tok";
  // The extension has the same limit.
  p.setExtInfo(std::string(256, 'x'));
  EXPECT_FALSE(p.encode(out));
  p.setExtInfo("n|u|1");
  p.m_Name = "n";
  ASSERT_TRUE(p.encode(out));
  // The encoded bytes parse on the server side and decode back into the same token and timestamp.
  auto parsed = peer::parseLogin(std::string(out.begin(), out.end()));
  EXPECT_TRUE(parsed.complete);
  EXPECT_EQ(parsed.extInfo, "n|u|1");
  LoginPDU back;
  ASSERT_TRUE(back.decode(out));
  EXPECT_EQ(back.m_Token, "tok");
  EXPECT_EQ(back.timestampText(), "20260310080000");
}

}  // namespace
}  // namespace ql
