// Fragments and framing noise between the client and the peer over a real loopback connection:
// the peer's fragments (shuffled, duplicated, with a wrong digest or length) in the client's
// fragment table, the client's split in the peer, and noise the client must skip.
#include <gtest/gtest.h>

#include "msgclient/PeerWireFixture.h"
#include "msgclient/proto/MsgFromClientPDU.h"
#include "msgclient/proto/MsgFromClientRespPDU.h"
#include "msgclient/proto/MsgToClientPDU.h"
#include "msgclient/proto/SplitedMessageTable.h"
#include "msgclient/proto/SplitedPDU.h"
#include "testpeer/ChatWire.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/Signature.h"

namespace ql {
namespace {

namespace peer = ql::peer;
using test::PeerWireTest;
using Status = SplitedMessageTable::Status;

const std::string kG = "c3000000000000000000000000000003";

// A pushed picture whose body takes three fragments.
peer::PushedMessage bigPush() {
  std::string picture(25000, '\0');
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = char(i * 31 + 7);
  return {peer::kWangId, 2,     kG,   std::string(32, 'h'), 2,
          picture,       "jpg", 1000, std::string(32, 'm'), peer::kWangId};
}

TEST_F(PeerWireTest, ThePeersFragmentsRebuildOrAreRefusedInTheClient) {
  const peer::PushedMessage push = bigPush();
  const std::string body = peer::buildPush(push).substr(26);
  std::string upper = peer::md5Hex(body);
  for (auto& c : upper) c = char(toupper(c));
  std::string wrong = peer::md5Hex(body);
  wrong[5] = wrong[5] == '0' ? '1' : '0';

  struct Case {
    const char* name;
    peer::SplitPlan plan;
    size_t rebuilt;
    Status last;
  };
  const Case cases[] = {
      {"in order", {}, 1, Status::Complete},
      {"shuffled", {{2, 0, 1}, {}, 0}, 1, Status::Complete},
      {"duplicate before the end", {{1, 0, 1, 2}, {}, 0}, 1, Status::Complete},
      {"late duplicate", {{0, 1, 2, 1}, {}, 0}, 1, Status::LateDuplicate},
      {"wrong digest", {{}, wrong, 0}, 0, Status::Mismatch},
      {"digest in upper case", {{}, upper, 0}, 0, Status::Mismatch},
      {"announced length too long", {{}, {}, 1}, 0, Status::Mismatch},
      {"announced length too short", {{}, {}, -1}, 0, Status::Refused},
  };
  size_t n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SplitedMessageTable table;
    const peer::Sequence seq = msgServer().push(push, 0, c.plan);
    const size_t sent = c.plan.order.empty() ? 3 : c.plan.order.size();
    size_t rebuilt = 0;
    SplitedMessageTable::Result r;
    for (size_t i = 0; i < sent; ++i) {
      SplitedPDU f;
      ASSERT_TRUE(f.decode(waitPdu(++n))) << f.lastError();
      EXPECT_EQ(f.m_Sequence, seq);
      EXPECT_EQ(f.m_OriginalMD5.has_value(), f.m_SequenceIndex == 0);
      r = table.add(RncfUtils::sequenceKey(f.m_Sequence), f, loop().now());
      if (r.status != Status::Complete) continue;
      ++rebuilt;
      EXPECT_EQ(r.cmd, kCmdMsgToClient);
      EXPECT_EQ(r.key, RncfUtils::sequenceKey(seq));
      MsgToClientPDU m;
      ASSERT_TRUE(m.decode(r.data)) << m.lastError();
      EXPECT_EQ(text(m.m_Content), push.content);
      EXPECT_EQ(m.getMsgId(), push.msgId);
    }
    EXPECT_EQ(rebuilt, c.rebuilt);
    EXPECT_EQ(r.status, c.last) << r.reason;
  }
}

TEST_F(PeerWireTest, TheClientsSplitRebuildsInThePeerAndIsAnsweredUnderItsKey) {
  // A text message with the sender has 76 body bytes besides its content.
  struct Case {
    const char* name;
    size_t body;
    size_t fragments;  // 0: sent whole
    bool spoilDigest;
  };
  const Case cases[] = {
      {"just below the fragment size", 10239, 0, false},
      {"exactly the fragment size", 10240, 2, false},
      {"three fragments", 25000, 3, false},
      {"a wrong digest", 25000, 3, true},
  };
  size_t acks = 0, logged = 0, failures = 0, messages = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MsgFromClientPDU pdu;
    pdu.m_ToType = 2;
    pdu.m_ToID = kG;
    pdu.m_MsgType = 1;
    pdu.m_FromAccountId = peer::kWangId;
    pdu.m_Content = Bytes(c.body - 76, 0);
    for (size_t i = 0; i < pdu.m_Content.size(); ++i) pdu.m_Content[i] = uint8_t(i % 251);
    Bytes encoded;
    ASSERT_TRUE(pdu.encode(encoded));
    ASSERT_EQ(encoded.size(), 26 + c.body);

    auto fragments = SplitedPDU::split(encoded);
    ASSERT_EQ(fragments.size(), c.fragments);
    if (c.spoilDigest) fragments[0].m_OriginalMD5 = std::string(32, 'f');
    if (fragments.empty()) {
      ASSERT_TRUE(conn->sendPDU(pdu));
    }
    for (auto& f : fragments) ASSERT_TRUE(conn->sendPDU(f));
    logged += std::max<size_t>(1, c.fragments) + (c.fragments && !c.spoilDigest ? 1 : 0);
    ASSERT_TRUE(runUntil([&] { return msgServer().receivedCount() == logged; }));

    if (c.spoilDigest) {
      EXPECT_EQ(msgServer().reassemblyFailures().size(), ++failures);
      continue;
    }
    // The peer read the very message, and its answer carries the unsplit PDU's sequence: the
    // fragments' key, which the client matches on.
    const auto sent = msgServer().chat().messages();
    ASSERT_EQ(sent.size(), ++messages);
    const auto& m = sent.back();
    EXPECT_TRUE(m.complete);
    EXPECT_EQ(m.content, text(pdu.m_Content));
    EXPECT_EQ(m.fromAccountId, peer::kWangId);
    MsgFromClientRespPDU ack;
    ASSERT_TRUE(ack.decode(waitPdu(++acks)));
    EXPECT_EQ(ack.m_Sequence, pdu.m_Sequence);
  }
  EXPECT_EQ(msgServer().fragmentsReceived(), 2u + 3u + 3u);
  EXPECT_EQ(msgServer().reassembledCount(), 2u);
  EXPECT_EQ(msgServer().chat().messages().size(), 3u);
}

TEST_F(PeerWireTest, FramingNoiseIsSkippedAndChunksAreReassembled) {
  const std::string a =
      peer::buildPush({peer::kWangId, 1, kG, "", 1, "first", "", 0, kG, peer::kWangId});
  const std::string b = peer::buildPush(
      {peer::kWangId, 1, kG, "", 2, std::string(700, 'b'), "jpg", 0, kG, peer::kWangId});
  namespace noise = peer::noise;
  // Lengths of 40960, negative and zero before PDUs, all in one chunk. The order matters: after
  // zero bytes, 00 00 A0 00 resynchronises into the valid length 160, and zeros before 0xFF bytes
  // into 255; both would be real frames to any reader.
  msgServer().send(noise::coalesce({noise::overLongLength(), a, noise::shortLength(-5),
                                    noise::shortLength(-1), noise::shortLength(0), a}));
  // One PDU over three chunks, an Act in the middle of the stream, then two PDUs in one chunk.
  msgServer().sendChunks(noise::split(b, {10, 20}));
  msgServer().sendAct();
  msgServer().send(noise::coalesce({a, b}));

  waitPdu(5);
  const std::vector<Bytes> expected{bytes(a), bytes(a), bytes(b), bytes(a), bytes(b)};
  EXPECT_EQ(recorder->pdus, expected);
  ASSERT_TRUE(runUntil([&] { return msgServer().actRepliesMatched() == 1; }));
  EXPECT_EQ(msgServer().actRepliesUnmatched(), 0u);
  EXPECT_TRUE(conn->lastActTime());
  EXPECT_TRUE(conn->m_theSocket());  // noise never closes the connection
}

}  // namespace
}  // namespace ql
