// Sending chat messages through the manager to the peer, and the acknowledgements coming back.
#include "msgclient/ChatMng.h"

#include <gtest/gtest.h>

#include "foundation/StringUtils.h"
#include "msgclient/MsgClientFixture.h"
#include "msgclient/proto/MsgKinds.h"
#include "platform/config/Config.h"
#include "platform/ui/NavigationController.h"
#include "store/MsgDetailDao.h"
#include "testpeer/ChatWire.h"

namespace ql {
namespace {

class ChatSendTest : public test::MsgClientTest {
 protected:
  // Builds an outgoing group text to kGroup; content and realContentData hold the same text, and
  // the status starts as sending.
  static MsgDetailItem record(const std::string& uuid, int32_t kind, std::string content = "hi") {
    MsgDetailItem r;
    r.uuid = uuid;
    r.accountId = kMe;
    r.fromAccountId = kMe;
    r.toType = 2;
    r.toId = kGroup;
    r.msgType = kind;
    r.realContentData = content;
    r.content = content;
    r.fileFormat = "jpg";
    r.isOut = true;
    r.sentStatus = SentStatus::kSending;
    return r;
  }
  // Reads the stored row back by uuid.
  int status(const std::string& uuid) { return MsgDetailDao::getMsgById(uuid)->sentStatus; }
  // Counts every acknowledgement notice posted so far, whether it reports success or failure,
  // matched or unmatched.
  size_t acks() { return notices("MsgFromClientRespPDU_NOTICE").size(); }
  // Both ids are 32 characters; the refusal test shows shorter or longer ids are refused before
  // sending.
  static constexpr const char* kU1 = "11111111111111111111111111111111";
  static constexpr const char* kU2 = "22222222222222222222222222222222";
};

TEST_F(ChatSendTest, TextIsStoredSendingThenMarkedSentByTheAck) {
  login();
  // The peer answers each send with success 1 and this text, which reappears as reponseContent in
  // the notice.
  msgServer().chat().setSendAck(peer::ChatService::SendAck{1, "已送达"});
  ASSERT_TRUE(ChatMng::sendMsg(record(kU1, MsgType::kText), std::string(kU1)));
  EXPECT_EQ(status(kU1), SentStatus::kSending);  // stored before anything came back
  ASSERT_TRUE(runUntil([&] { return acks() == 1; }));
  EXPECT_EQ(status(kU1), SentStatus::kSent);
  auto v = notices("MsgFromClientRespPDU_NOTICE")[0].payload.values;
  EXPECT_EQ(v, (Json{{"success", "1"},
                     {"key_retmatchid", kU1},
                     {"msgType", "1"},
                     {"reponseContent", "已送达"}}));
  auto sent = msgServer().chat().messages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].command, peer::cmd::kMsgFromClient);
  EXPECT_EQ(sent[0].toId, kGroup);
  EXPECT_EQ(sent[0].content, "hi");
  EXPECT_TRUE(sent[0].complete);
  // A plain text acknowledgement opens no page, unlike the spring greeting.
  EXPECT_TRUE(browserOpened.empty());
}

TEST_F(ChatSendTest, WithoutLoginTheSendFailsAndTheRecordStaysSendingInOneRow) {
  EXPECT_FALSE(ChatMng::sendMsg(record(kU1, MsgType::kText), std::string(kU1)));
  EXPECT_FALSE(ChatMng::sendMsg(record(kU1, MsgType::kText), std::string(kU1)));
  EXPECT_EQ(status(kU1), SentStatus::kSending);
  SQLite::Database peek(ObjectStore::shared().path().string(), SQLite::OPEN_READONLY);
  EXPECT_EQ(peek.execAndGet("SELECT count(*) FROM Msg_detail").getInt(), 1);
  // The pending count shows the uuid check in sendMsg did not stop the second call.
  EXPECT_EQ(mng().pendingRequestCount(), 2u);  // two sends, two sequences
}

TEST_F(ChatSendTest, CardsAndVideosUseTheirOwnCommands) {
  login();
  auto card = record(kU1, MsgType::kHomeworkCard, "{\"card\":1}");
  auto video = record(kU2, MsgType::kVideo, "VIDEO");
  video.picContentData = "COVER";
  video.fileFormat = ".mp4";
  ASSERT_TRUE(ChatMng::sendMsg(card, std::string(kU1)));
  ASSERT_TRUE(ChatMng::sendMsg(video, std::string(kU2)));
  ASSERT_TRUE(runUntil([&] { return acks() == 2; }));
  auto sent = msgServer().chat().messages();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].command, peer::cmd::kExtMsgFromClient);
  EXPECT_EQ(sent[0].fileFormat, "");
  EXPECT_EQ(sent[0].msgId, kU1);
  EXPECT_EQ(sent[1].command, peer::cmd::kVideoMsgFromClient);
  EXPECT_EQ(sent[1].cover, "COVER");
  EXPECT_EQ(sent[1].video, "VIDEO");
  // Unlike the text acknowledgement, the video notice carries only success and the match id.
  auto videoAck = notices("MsgFromClientRespPDU_NOTICE")[1].payload.values;
  EXPECT_EQ(videoAck, (Json{{"success", "1"}, {"key_retmatchid", kU2}}));
  EXPECT_EQ(status(kU2), SentStatus::kSent);
}

TEST_F(ChatSendTest, UnrecordedAcksChangeNothingAndAnExpiredSendFails) {
  login();
  // With no automatic acknowledgement, the send stays pending until the expiry below.
  msgServer().chat().setSendAck(std::nullopt);
  ASSERT_TRUE(ChatMng::sendMsg(record(kU1, MsgType::kText), std::string(kU1)));
  ASSERT_TRUE(runUntil([&] { return msgServer().chat().messages().size() == 1; }));
  // An acknowledgement of something never sent.
  msgServer().send(peer::buildSendAck(peer::randomSequence(), 1));
  ASSERT_TRUE(runUntil([&] { return acks() == 1; }));
  // A notice is still posted for an unmatched acknowledgement, but without key_retmatchid and with
  // msgType "0".
  EXPECT_EQ(notices("MsgFromClientRespPDU_NOTICE")[0].payload.values,
            (Json{{"success", "1"}, {"msgType", "0"}, {"reponseContent", ""}}));
  // At the time-out the message fails, and says so; the real acknowledgement, coming later,
  // changes nothing.
  advance(MsgClientMng::requestExpiry() + 1);
  EXPECT_EQ(status(kU1), SentStatus::kFailed);
  ASSERT_EQ(notices("MsgFromClientRespPDU_NOTICE").size(), 2u);
  EXPECT_EQ(notices("MsgFromClientRespPDU_NOTICE")[1].payload.values,
            (Json{{"success", "0"}, {"key_retmatchid", kU1}, {"msgType", "1"}}));
  // The real acknowledgement arrives with the original sequence after expiry. It yields an
  // unmatched notice and leaves the failed status in place.
  msgServer().send(peer::buildSendAck(msgServer().chat().messages()[0].sequence, 1));
  ASSERT_TRUE(runUntil([&] { return acks() == 3; }));
  EXPECT_FALSE(notices("MsgFromClientRespPDU_NOTICE")[2].payload.has("key_retmatchid"));
  EXPECT_EQ(status(kU1), SentStatus::kFailed);
}

// The portal page is opened on the navigation root with the message content URL-encoded into the
// query string.
TEST_F(ChatSendTest, SpringGreetingAckOpensThePortalPageWithEncodedValues) {
  auto nav = std::make_shared<ui::NavigationController>();
  auto root = std::make_shared<ui::ViewController>();
  nav->setViewControllers({root}, false);
  currentScreen = nav;
  login();
  ASSERT_TRUE(
      ChatMng::sendMsg(record(kU1, MsgType::kSpringGreeting, "新年快乐&x=1#好"), std::string(kU1)));
  ASSERT_TRUE(runUntil([&] { return acks() == 1; }));
  ASSERT_EQ(browserOpened.size(), 1u);
  EXPECT_EQ(browserOpened[0].first, root);
  EXPECT_EQ(browserOpened[0].second,
            platform::Config::shared().string("portal") +
                "/app/getRedPacket.htm?userId=U1&source=1&backMain=1&content=" +
                StringUtils::urlEncode("新年快乐&x=1#好"));
  // The ampersand, equals sign and hash must arrive percent-encoded, so the content cannot add
  // query parameters or a fragment.
  EXPECT_NE(browserOpened[0].second.find("%26x%3D1%23"), std::string::npos);
}

TEST_F(ChatSendTest, AnIdThatDoesNotFillItsFieldIsRefusedAtOnceAndNothingReachesTheWire) {
  login();
  struct Case {
    const char* name;
    MsgDetailItem record;
  };
  // Copies the base record and applies one change to it.
  auto with = [](int32_t kind, std::function<void(MsgDetailItem&)> change) {
    auto r = record(kU1, kind);
    change(r);
    return r;
  };
  const std::vector<Case> cases = {
      {"short class id", with(MsgType::kText, [](auto& r) { r.toId = "30101"; })},
      {"id one byte too long",
       with(MsgType::kText, [](auto& r) { r.toId = std::string(33, 'g'); })},
      {"short sender", with(MsgType::kImage, [](auto& r) { r.fromAccountId = "t1001"; })},
      {"video to a short id", with(MsgType::kVideo, [](auto& r) { r.toId = "g1"; })},
      {"card with a short message id",
       with(MsgType::kHomeworkCard, [](auto& r) { r.uuid = "u1"; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The card case changes the uuid itself, so the status and notice are looked up under that
    // short id.
    const std::string id = *c.record.uuid;
    const size_t before = acks();
    EXPECT_FALSE(ChatMng::sendMsg(c.record, id));
    // The sender hears it at once: stored failed, and the failure notice names the message.
    EXPECT_EQ(status(id), SentStatus::kFailed);
    ASSERT_EQ(acks(), before + 1);
    const Json v = notices("MsgFromClientRespPDU_NOTICE").back().payload.values;
    EXPECT_EQ(v.value("success", ""), "0");
    EXPECT_EQ(v.value("key_retmatchid", ""), id);
    // Nothing is left pending, so a refused record never reaches the queue.
    EXPECT_EQ(mng().pendingRequestCount(), 0u);
  }
  // A well-formed message behind them is the first and only thing the server reads, whole.
  ASSERT_TRUE(ChatMng::sendMsg(record(kU2, MsgType::kText, "整齐"), std::string(kU2)));
  ASSERT_TRUE(runUntil([&] { return status(kU2) == SentStatus::kSent; }));
  const auto sent = msgServer().chat().messages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].content, "整齐");
  // The server reading exactly this one complete message shows no bytes of the refused records
  // were written.
  EXPECT_TRUE(sent[0].complete);
}

TEST_F(ChatSendTest, ASecondLoginFailsWhatTheReplacedConnectionCarriedAndTheResendGoesOutOnce) {
  login();
  msgServer().chat().setSendAck(std::nullopt);
  ASSERT_TRUE(ChatMng::sendMsg(record(kU1, MsgType::kText), std::string(kU1)));
  ASSERT_TRUE(runUntil([&] { return msgServer().chat().messages().size() == 1; }));
  const size_t logins = msgServer().loginCount();

  // Another part of the app logs the account in again (the home page does when it loads): the
  // connection that carried the message is replaced and its answer can no longer come.
  ASSERT_TRUE(mng().initByUserName(kMe, SecurityUtils::md5HexDigest(std::string(kMe))));
  EXPECT_EQ(status(kU1), SentStatus::kFailed);
  ASSERT_EQ(acks(), 1u);
  EXPECT_EQ(notices("MsgFromClientRespPDU_NOTICE")[0].payload.values.value("key_retmatchid", ""),
            kU1);
  // Until the new login is accepted a send fails at once; it is not kept for later.
  EXPECT_FALSE(ChatMng::sendMsg(record(kU2, MsgType::kText, "换线时"), std::string(kU2)));

  // Acknowledgements are switched back on before the new login completes, so the resend below is
  // answered.
  msgServer().chat().setSendAck(peer::ChatService::SendAck{1, ""});
  ASSERT_TRUE(runUntil([&] {
    // Waits both for the client to see the login accepted and for the peer to count one more
    // login.
    return mng().rncfclient().isLoginAccepted() && msgServer().loginCount() == logins + 1;
  }));
  // The user's resend goes out on the new connection, once, and is acknowledged there.
  ASSERT_TRUE(ChatMng::sendMsg(record(kU1, MsgType::kText), std::string(kU1)));
  ASSERT_TRUE(runUntil([&] { return status(kU1) == SentStatus::kSent; }));
  // Lets remaining work finish before the server's messages are counted. Two messages prove the
  // kU2 send never went out and the resend went out once.
  ASSERT_TRUE(settle());
  const auto sent = msgServer().chat().messages();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].content, "hi");
  // A send refused during the re-login is not queued and sent later.
  EXPECT_NE(status(kU2), SentStatus::kSent);
}
}  // namespace
}  // namespace ql
