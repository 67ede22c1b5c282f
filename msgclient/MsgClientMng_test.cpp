// The manager: the device id, the table of requests awaiting answers, dispatch, and fragments
// both ways against the peer.
#include <gtest/gtest.h>

#include "foundation/FileUtil.h"
#include "msgclient/ChatMng.h"
#include "msgclient/MsgClientFixture.h"
#include "msgclient/proto/GroupDetailPDU.h"
#include "msgclient/proto/MsgKinds.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/settings/Settings.h"
#include "store/MsgDetailDao.h"
#include "testpeer/ChatWire.h"

namespace ql {
namespace {

// Tests the message-client manager through the shared fixture. It covers the stored device id of
// 32 hex digits and the table of sent requests keyed by sequence, including expiry and clearing on
// disconnect. It also covers dispatch that ignores commands missing from a table or
// acknowledgements that do not parse, and messages that cross the fragment size in both
// directions. Each test drives the manager and the fixture's peer server on the fixture's loop,
// waiting with runUntil for notices or peer counters rather than for fixed delays.
class ManagerTest : public test::MsgClientTest {};

TEST_F(ManagerTest, UniqueIdIsStableAndRemadeWhenRemoved) {
  std::string first = mng().uniqueId();
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Reloading settings stands for a restart, so a newly created manager must read back the same id
  // instead of making one.
  platform::Settings::standard().reload();  // as after a restart
  EXPECT_EQ(MsgClientMng::create({})->uniqueId(), first);
  // Only removing the stored key makes the next call generate a different id, which it writes back
  // under the same key, as the getValue check shows.
  platform::Settings::standard().remove(MsgClientMng::kUniqueIdKey);
  std::string second = mng().uniqueId();
  EXPECT_NE(second, first);
  EXPECT_EQ(MsgClientMng::getValue(MsgClientMng::kUniqueIdKey), second);
}

TEST_F(ManagerTest, RequestsAreRecordedByTheirSequenceEvenWhenTheSendFailsAndExpire) {
  auto pdu = std::make_shared<GroupDetailPDU>();
  const std::string key = RncfUtils::sequenceKey(pdu->m_Sequence);
  EXPECT_EQ(key.size(), 24u);
  // There is no login, so the send fails and returns false, yet the request was recorded under its
  // 24-character sequence key with its match id and data.
  EXPECT_FALSE(mng().sendPDU(pdu, Json{{"groupId", "g"}}, std::string("m")));
  auto item = mng().getAndDelPDUHistoryItem(key);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->m_PDU, pdu);
  EXPECT_EQ(item->m_RetMatchId, "m");
  EXPECT_EQ(std::any_cast<Json>(item->m_Data), (Json{{"groupId", "g"}}));
  // Retrieval deletes the item, so a second lookup of the same key finds nothing.
  EXPECT_FALSE(mng().getAndDelPDUHistoryItem(key));

  mng().sendPDU(pdu, {}, std::nullopt);
  // One tick before requestExpiry the request is still pending; the one remaining tick expires it,
  // so it can no longer be fetched.
  advance(MsgClientMng::requestExpiry() - 1);
  EXPECT_EQ(mng().pendingRequestCount(), 1u);
  advance(1);
  EXPECT_FALSE(mng().getAndDelPDUHistoryItem(key));
  mng().sendPDU(pdu, {}, std::nullopt);
  // Disconnecting empties the table of pending requests without waiting for expiry.
  mng().disConnect();
  EXPECT_EQ(mng().pendingRequestCount(), 0u);
}

TEST_F(ManagerTest, UnlistedCommandsAndMalformedPDUsHaveNoEffect) {
  auto pushBytes = peer::buildPush([] {
    peer::PushedMessage m;
    m.fromAccountId = kPeer;
    m.msgId = std::string(32, 'u');
    m.toAccountId = kMe;
    m.content = "x";
    return m;
  }());
  // Builds the header from the peer's wire bytes and hands onReceive the body from byte 26 on,
  // with no socket involved.
  auto feed = [](MsgClientMng& m, const std::string& bytes) {
    std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    _RNCFPHeader h;
    auto ph = peer::readHeader(bytes);
    h.length = ph.length;
    h.command = ph.command;
    h.sequence = ph.sequence;
    m.onReceive(data, h, data.subspan(26));
  };
  // A manager whose table lists nothing drops even a valid push.
  feed(*MsgClientMng::create({}), pushBytes);
  // Nothing is stored because the empty table has no row for the push command.
  EXPECT_FALSE(MsgDetailDao::hasMsgById(std::string(32, 'u')));
  // The real table drops a truncated acknowledgement and keeps the request waiting.
  auto pdu = std::make_shared<GroupDetailPDU>();
  mng().sendPDU(pdu, {}, std::string("m"));
  std::string ack = peer::buildSendAck(pdu->m_Sequence, 1, "text");
  // Dropping the last two bytes makes the acknowledgement fail to parse, so no notice is posted
  // and the request stays pending.
  ack.resize(ack.size() - 2);
  feed(mng(), ack);
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(mng().pendingRequestCount(), 1u);
  feed(mng(), pushBytes);  // while the real table stores it
  EXPECT_TRUE(MsgDetailDao::hasMsgById(std::string(32, 'u')));
}

// Sending a 25000-character text needs several fragments; the peer must reassemble it exactly once
// and the record must end up sent.
TEST_F(ManagerTest, FragmentsBothWays) {
  login();
  // Out: a text larger than one fragment, rebuilt by the peer and acknowledged.
  MsgDetailItem big;
  big.uuid = std::string(32, '1');
  big.accountId = kMe;
  big.toType = 2;
  big.toId = kGroup;
  big.msgType = MsgType::kText;
  big.realContentData = std::string(25000, 'z');
  big.sentStatus = SentStatus::kSending;
  ASSERT_TRUE(ChatMng::sendMsg(big, big.uuid));
  ASSERT_TRUE(runUntil([&] { return notices("MsgFromClientRespPDU_NOTICE").size() == 1; }));
  EXPECT_EQ(msgServer().reassembledCount(), 1u);
  EXPECT_EQ(msgServer().chat().messages()[0].content.size(), 25000u);
  EXPECT_EQ(MsgDetailDao::getMsgById(big.uuid)->sentStatus, SentStatus::kSent);

  // In: a large picture in fragments out of order with a late duplicate.
  const std::string msgId(32, 'p');
  const std::string jpeg(30000, 'j');
  msgServer().setHandler(peer::cmd::kImage, [&](peer::MsgConnection& c, const peer::Frame& f) {
    peer::SplitPlan plan;
    // The fragments arrive as 2, 0, 1 and then 0 again, so reassembly has to cope with the order
    // and ignore the late duplicate.
    plan.order = {2, 0, 1, 0};
    c.sendPdu(peer::buildImageResp(f.header.sequence, msgId, jpeg), plan);
  });
  ASSERT_TRUE(ChatMng::sendGetImage(2, msgId, std::string("big")));
  ASSERT_TRUE(runUntil([&] { return notices("ImageRespPDU_NOTICE").size() == 1; }));
  // The Act round trip comes after every fragment, so any notice the duplicate could cause would
  // already be posted once it is matched, and there must still be only one.
  msgServer().sendAct();
  ASSERT_TRUE(runUntil([&] { return msgServer().actRepliesMatched() == 1; }));
  ASSERT_EQ(notices("ImageRespPDU_NOTICE").size(), 1u);
  auto n = notices("ImageRespPDU_NOTICE")[0].payload;
  EXPECT_EQ(n.text("success"), "1");
  EXPECT_EQ(n.text("key_retmatchid"), "big");
  const std::string path = *n.text("largeImagePath");
  // The picture is stored as msgId.jpg in a folder named by the msgId under the account's chat
  // folder in documents.
  EXPECT_EQ(path, (FileUtil::documents() / kMe / "chat" / msgId / (msgId + ".jpg")).string());
  EXPECT_EQ(platform::readFile(path), jpeg);
}

}  // namespace
}  // namespace ql
