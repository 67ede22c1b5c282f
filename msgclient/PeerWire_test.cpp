// Every chat and group PDU the client writes, read by the peer's own decoder, and every one the
// peer writes, read by the client, over a real loopback connection.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "msgclient/PeerWireFixture.h"
#include "msgclient/proto/ExtMsgFromClientPDU.h"
#include "msgclient/proto/GroupCreatePDU.h"
#include "msgclient/proto/GroupCreateRespPDU.h"
#include "msgclient/proto/GroupDetailPDU.h"
#include "msgclient/proto/GroupDetailRespPDU.h"
#include "msgclient/proto/GroupExitPDU.h"
#include "msgclient/proto/GroupExitRespPDU.h"
#include "msgclient/proto/ImagePDU.h"
#include "msgclient/proto/ImageRespPDU.h"
#include "msgclient/proto/MsgFromClientRespPDU.h"
#include "msgclient/proto/MsgToClientPDU.h"
#include "msgclient/proto/MsgToClientRespPDU.h"
#include "msgclient/proto/VideoMsgFormClientPDU.h"
#include "msgclient/proto/VideoMsgFormClientRespPUD.h"
#include "testpeer/ChatWire.h"
#include "testpeer/DemoSchool.h"

namespace ql {
namespace {

namespace peer = ql::peer;
using test::PeerWireTest;

// Each id is 32 characters wide, the width the id fields carry; the image request case trims kM to
// 31 characters to see how a short id is written.
const std::string kB = "b2000000000000000000000000000002";
const std::string kGroupId = "c3000000000000000000000000000003";
const std::string kM = "d4000000000000000000000000000004";

// Fills the five fields shared by every chat request type used here. An empty `from` leaves the
// sender out, as the image case does. The format is always set, even for text, where the first
// case checks the peer sees none.
template <class P>
std::unique_ptr<P> chat(int32_t toType, const std::string& to, int32_t kind, std::string format,
                        std::optional<std::string> from) {
  auto p = std::make_unique<P>();
  p->m_ToType = toType;
  p->m_ToID = to;
  p->m_MsgType = kind;
  p->m_FileFormat = std::move(format);
  p->m_FromAccountId = std::move(from);
  return p;
}

// Each case builds one PDU, sends it through the client, and checks the frame the peer logged:
// header command, version and sequence here, fields in the case's own check.
TEST_F(PeerWireTest, EveryClientPduDecodesInThePeer) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<BasePDU>()> make;
    std::function<void(const peer::Frame&)> check;
  };
  // Parses the logged frame as a chat message and requires a complete parse. On failure it returns
  // a default message, so the case's field checks fail instead of dereferencing an empty optional.
  auto message = [](const peer::Frame& f) {
    auto m = peer::parseChatMessage(f.bytes);
    EXPECT_TRUE(m && m->complete);
    return m.value_or(peer::ChatMessage{});
  };
  const Case cases[] = {
      {"text to a group with the sender",
       [] {
         // Message type 1 with the format "ignored": the check expects the peer to read no format
         // at all.
         auto p = chat<MsgFromClientPDU>(2, kGroupId, 1, "ignored", peer::kWangId);
         p->m_Content = bytes("你好 <img src='03'>");
         return p;
       },
       [&](const peer::Frame& f) {
         auto m = message(f);
         EXPECT_EQ(m.toType, 2);
         EXPECT_EQ(m.toId, kGroupId);
         EXPECT_EQ(m.content, "你好 <img src='03'>");
         EXPECT_FALSE(m.fileFormat);  // text carries no format
         EXPECT_EQ(m.fromAccountId, peer::kWangId);
       }},
      {"image without the sender",
       [] {
         auto p = chat<MsgFromClientPDU>(1, kB, 2, "jpg", {});
         // Every byte value 0 to 255 once, so any byte altered or cut on the way shows up; the
         // check reads the last one as 255.
         for (int i = 0; i < 256; ++i) p->m_Content.push_back(uint8_t(i));
         return p;
       },
       [&](const peer::Frame& f) {
         auto m = message(f);
         EXPECT_EQ(m.content.size(), 256u);
         EXPECT_EQ(uint8_t(m.content[255]), 255);
         EXPECT_EQ(m.fileFormat, "jpg");
         EXPECT_FALSE(m.fromAccountId);
       }},
      {"greeting with sender and message id",
       [] {
         // An empty format on this PDU reaches the peer as a present empty string, not as an
         // absent one as in the text case.
         auto p = chat<ExtMsgFromClientPDU>(2, kGroupId, 8, "", peer::kWangId);
         p->m_Content = bytes("教师节快乐");
         p->m_MsgId = kM;
         return p;
       },
       [&](const peer::Frame& f) {
         auto m = message(f);
         EXPECT_EQ(m.command, peer::cmd::kExtMsgFromClient);
         EXPECT_EQ(m.fileFormat, "");
         EXPECT_EQ(m.fromAccountId, peer::kWangId);
         EXPECT_EQ(m.msgId, kM);
       }},
      {"video, the cover first",
       [] {
         // The cover and the video differ in length and fill byte, so writing them in the other
         // order would fail both checks.
         auto p = chat<VideoMsgFormClientPDU>(1, kB, 4, ".mp4", peer::kWangId);
         p->m_picContent = Bytes(100, 'C');
         p->m_videoContent = Bytes(300, 'V');
         return p;
       },
       [&](const peer::Frame& f) {
         auto m = message(f);
         EXPECT_EQ(m.cover, std::string(100, 'C'));
         EXPECT_EQ(m.video, std::string(300, 'V'));
         EXPECT_EQ(m.fileFormat, ".mp4");
       }},
      {"push acknowledgement",
       [] {
         auto p = std::make_unique<MsgToClientRespPDU>();
         p->m_ToType = 2;
         p->m_MsgId = kM;
         return p;
       },
       [](const peer::Frame& f) {
         auto a = peer::parsePushAck(f.bytes);
         EXPECT_TRUE(a.complete);
         EXPECT_EQ(a.toType, 2);
         EXPECT_EQ(a.msgId, kM);
       }},
      {"image request with a 31-character id",
       [] {
         auto p = std::make_unique<ImagePDU>();
         p->m_toType = 2;
         // The check expects the peer to read 32 zero bytes for this 31-character id, not a padded
         // copy of it.
         p->setMsgID(kM.substr(1));
         return p;
       },
       [](const peer::Frame& f) {
         auto q = peer::parseImageRequest(f.bytes);
         EXPECT_TRUE(q.complete);
         EXPECT_EQ(q.toType, 2);
         EXPECT_EQ(q.msgId, std::string(32, '\0'));
       }},
      {"group create",
       [] {
         auto p = std::make_unique<GroupCreatePDU>();
         // A new group carries no group id, which the peer reports as absent.
         p->setM_isNew(1);
         p->setMemberAccountIds({peer::kWangId, kB});
         p->setGroupName("三年二班");
         return p;
       },
       [](const peer::Frame& f) {
         auto g = peer::parseGroupCreate(f.bytes);
         EXPECT_TRUE(g.complete);
         EXPECT_FALSE(g.groupId);
         EXPECT_EQ(g.members, (std::vector<std::string>{peer::kWangId, kB}));
         EXPECT_EQ(g.name, "三年二班");
       }},
      {"group add with no members",
       [] {
         auto p = std::make_unique<GroupCreatePDU>();
         // Adding to an existing group with an empty member list: the peer reads a member count of
         // 0 and an empty name.
         p->setM_isNew(0);
         p->setGroupId(kGroupId);
         p->setMemberAccountIds({});
         return p;
       },
       [](const peer::Frame& f) {
         auto g = peer::parseGroupCreate(f.bytes);
         EXPECT_TRUE(g.complete);
         EXPECT_EQ(g.groupId, kGroupId);
         EXPECT_EQ(g.memberCount, 0);
         EXPECT_EQ(g.name, "");
       }},
      {"group exit",
       [] {
         auto p = std::make_unique<GroupExitPDU>();
         p->setGroupId(kGroupId);
         p->setAccountId(peer::kWangId);
         return p;
       },
       [](const peer::Frame& f) {
         auto g = peer::parseGroupExit(f.bytes);
         EXPECT_TRUE(g.complete);
         EXPECT_EQ(g.groupId, kGroupId);
         EXPECT_EQ(g.accountId, peer::kWangId);
       }},
      {"group detail",
       [] {
         auto p = std::make_unique<GroupDetailPDU>();
         p->setGroupId(kGroupId);
         return p;
       },
       [](const peer::Frame& f) {
         auto g = peer::parseGroupDetail(f.bytes);
         EXPECT_TRUE(g.complete);
         EXPECT_EQ(g.groupId, kGroupId);
       }},
      {"exit answer written by the client",
       [] {
         auto p = std::make_unique<GroupExitRespPDU>();
         // The client can also write this answer PDU; a success flag of 0 must reach the peer
         // unchanged.
         p->m_success = 0;
         p->setGroupId(kGroupId);
         p->setAccountId(kB);
         return p;
       },
       [](const peer::Frame& f) {
         auto g = peer::parseGroupExitResp(f.bytes);
         EXPECT_TRUE(g.complete);
         EXPECT_EQ(g.success, 0);
         EXPECT_EQ(g.groupId, kGroupId);
         EXPECT_EQ(g.accountId, kB);
       }},
  };
  // `n` is the number of PDUs the peer has logged. sendAndWait waits for the n-th, so
  // `received().at(n - 1)` is the frame of this case.
  size_t n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto pdu = c.make();
    sendAndWait(*pdu, ++n);
    auto got = msgServer().received().at(n - 1).frame;
    EXPECT_EQ(got.header.command, pdu->m_Cmd);
    EXPECT_EQ(got.header.version, 1);
    EXPECT_EQ(got.header.sequence, pdu->m_Sequence);
    c.check(got);
  }
  // No dropped noise bytes shows every frame the client wrote was read at its boundary.
  EXPECT_EQ(msgServer().noiseBytesDropped(), 0u);
}

TEST_F(PeerWireTest, ThePeersAnswersDecodeInTheClientUnderTheRequestsSequence) {
  auto& chatService = msgServer().chat();
  size_t got = 0;
  // Sends a request and decodes the answer, checking it echoes the request's sequence.
  auto ask = [&](BasePDU& request, BasePDU& answer) {
    EXPECT_TRUE(conn->sendPDU(request));
    const Bytes& b = waitPdu(++got);
    EXPECT_TRUE(answer.decode(b)) << answer.lastError();
    EXPECT_EQ(answer.m_Sequence, request.m_Sequence);
  };

  // A scripted refusal with a reason: the answer carries success 0 and the reason as content. The
  // next send, scripted as a success with no reason, checks a zero message length and empty
  // content.
  chatService.setSendAck(peer::ChatService::SendAck{0, "禁言中"});
  auto text = chat<MsgFromClientPDU>(2, kGroupId, 1, "", peer::kWangId);
  MsgFromClientRespPDU refused;
  ask(*text, refused);
  EXPECT_EQ(refused.m_success, 0);
  EXPECT_EQ(refused.getContent(), "禁言中");
  chatService.setSendAck(peer::ChatService::SendAck{1, ""});
  auto again = chat<MsgFromClientPDU>(2, kGroupId, 1, "", peer::kWangId);
  MsgFromClientRespPDU sent;
  ask(*again, sent);
  EXPECT_EQ(sent.m_success, 1);
  EXPECT_EQ(sent.m_MessageLength, 0);
  EXPECT_EQ(sent.getContent(), "");

  auto video = chat<VideoMsgFormClientPDU>(1, kB, 4, ".mp4", peer::kWangId);
  VideoMsgFormClientRespPUD videoAck;
  ask(*video, videoAck);
  EXPECT_EQ(videoAck.m_Cmd, kCmdVideoMsgFromClientResp);

  // The peer holds a 5000-byte picture under kM, and the image answer must return those bytes and
  // that id.
  chatService.setPicture(kM, std::string(5000, '\xD8'));
  ImagePDU image;
  image.setMsgID(kM);
  ImageRespPDU picture;
  ask(image, picture);
  EXPECT_EQ(picture.getMsgID(), kM);
  EXPECT_EQ(picture.m_imgBytes, Bytes(5000, 0xD8));

  // Groups: create, details, exit, details again, then a scripted failure.
  GroupCreatePDU create;
  create.setM_isNew(1);
  create.setMemberAccountIds({kB, peer::kWangId});
  create.setGroupName("三年二班");
  GroupCreateRespPDU created;
  // The request lists kB first, while the expected hash is computed over kWangId then kB.
  ask(create, created);
  EXPECT_EQ(created.m_success, 1);
  EXPECT_EQ(created.getGroupMemberHash(), peer::memberHash({peer::kWangId, kB}));
  // The id the peer assigned is kept for the detail and exit requests that follow.
  const std::string groupId = created.getGroupId();
  EXPECT_TRUE(chatService.group(groupId));

  // Two rounds: details with both members, then kB leaves and the details again show only kWangId.
  // Each time the hash must match the member list returned.
  for (size_t members : {2u, 1u}) {
    if (members == 1) {
      GroupExitPDU exit;
      exit.setGroupId(groupId);
      exit.setAccountId(kB);
      GroupExitRespPDU left;
      ask(exit, left);
      EXPECT_EQ(left.m_success, 1);
      EXPECT_EQ(left.getGroupId(), groupId);
      EXPECT_EQ(left.getAccountId(), kB);
    }
    GroupDetailPDU detail;
    detail.setGroupId(groupId);
    GroupDetailRespPDU details;
    ask(detail, details);
    EXPECT_EQ(details.getGroupId(), groupId);
    EXPECT_EQ(details.getGroupName(), "三年二班");
    auto ids = details.getMemberAccountIds();
    const std::vector<std::string> expected = members == 2
                                                  ? std::vector<std::string>{kB, peer::kWangId}
                                                  : std::vector<std::string>{peer::kWangId};
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(details.getGroupMemberHash(), peer::memberHash(ids));
  }

  // The scripted failure holds kGroupId, yet the client must read 32 zero bytes as the group id.
  // Two group creates are then logged: the earlier success and this refusal.
  chatService.setGroupCreateResult(peer::GroupCreateResult{0, kGroupId, kM});
  GroupCreatePDU refusedCreate;
  refusedCreate.setM_isNew(1);
  GroupCreateRespPDU failed;
  ask(refusedCreate, failed);
  EXPECT_EQ(failed.m_success, 0);
  EXPECT_EQ(failed.getGroupId(), std::string(32, '\0'));
  EXPECT_EQ(chatService.groupCreates().size(), 2u);
}

TEST_F(PeerWireTest, PushesDecodeInTheClientAndItsAcknowledgementsAreRecordedInOrder) {
  const peer::PushedMessage pushes[] = {
      // A group text: member hash, no format; the send time's milliseconds are dropped.
      {peer::kWangId, 2, kGroupId, kM, 1, "大家好", "", 1'700'000'000'999, kB, peer::kWangId},
      // One to one, an image: no member hash, the format.
      {kB, 1, kGroupId, "", 2, std::string(3000, '\xFF'), "jpg", 5, kM, peer::kWangId},
      // A voice clip with an empty content.
      {kB, 1, kGroupId, "", 3, "", "amr", 0, kGroupId, peer::kWangId},
  };
  size_t n = 0;
  for (const auto& p : pushes) {
    SCOPED_TRACE(n);
    // The push's sequence returns to compare with the decoded PDU, which is the client's n-th
    // received PDU.
    const peer::Sequence seq = msgServer().push(p);
    MsgToClientPDU m;
    ASSERT_TRUE(m.decode(waitPdu(++n))) << m.lastError();
    EXPECT_EQ(m.m_Sequence, seq);
    EXPECT_EQ(m.getFromAccountId(), p.fromAccountId);
    EXPECT_EQ(m.m_ToType, p.toType);
    EXPECT_EQ(m.getGroupId(), p.groupId);
    // A member hash is expected only for group pushes (toType 2); otherwise the client reads 32
    // zero bytes.
    EXPECT_EQ(m.getGroupMemberHash(), p.toType == 2 ? p.memberHash : std::string(32, '\0'));
    EXPECT_EQ(m.m_MsgType, p.msgType);
    EXPECT_EQ(text(m.m_Content), p.content);
    EXPECT_EQ(m.getFileFormat(), p.fileFormat);
    // The send time arrives in whole seconds. For example, 1'700'000'000'999 ms decodes as
    // 1'700'000'000 s, and 5 ms as 0 s.
    EXPECT_EQ(m.getSendTime().time_since_epoch(), std::chrono::seconds(p.sendTimeMs / 1000));
    EXPECT_EQ(m.getMsgId(), p.msgId);
    EXPECT_EQ(m.getToAccountId(), p.toAccountId);

    // The acknowledgement copies the type and message id from the decoded push, not from the
    // test's table.
    MsgToClientRespPDU ack;
    ack.m_ToType = m.m_ToType;
    ack.m_MsgId = m.getMsgId();
    ASSERT_TRUE(conn->sendPDU(ack));
  }
  // The peer records acknowledgements in arrival order, so index i must match push i, sent in that
  // order.
  ASSERT_TRUE(runUntil([&] { return msgServer().chat().acks().size() == 3; }));
  auto acks = msgServer().chat().acks();
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(acks[i].complete);
    EXPECT_EQ(acks[i].msgId, pushes[i].msgId);
    EXPECT_EQ(acks[i].toType, pushes[i].toType);
  }
}

}  // namespace
}  // namespace ql
