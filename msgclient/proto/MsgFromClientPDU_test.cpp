// Byte vectors of the chat PDUs, written by hand from the protocol's field tables.
#include "msgclient/proto/MsgFromClientPDU.h"

#include <gtest/gtest.h>

#include <functional>

#include "msgclient/proto/ExtMsgFromClientPDU.h"
#include "msgclient/proto/ImagePDU.h"
#include "msgclient/proto/ImageRespPDU.h"
#include "msgclient/proto/MsgFromClientRespPDU.h"
#include "msgclient/proto/MsgKinds.h"
#include "msgclient/proto/MsgToClientPDU.h"
#include "msgclient/proto/MsgToClientRespPDU.h"
#include "msgclient/proto/VideoMsgFormClientPDU.h"
#include "msgclient/proto/VideoMsgFormClientRespPUD.h"
#include "msgclient/proto/WireBytes.h"

namespace ql {
namespace {

using test::bytesOf;
using test::encoded;
using test::kTestGroup;
using test::kTestSequence;
using test::testId;
using test::WireBytes;

// Both ids pass the id-width check in the tests below, so they serve as whole ids.
const std::string kSender = testId('a');
const std::string kMsgId = testId('m');

// Each row builds its PDU inside a lambda, so every encode starts from a fresh object.
struct EncodeRow {
  const char* name;
  std::function<Bytes()> encode;
  std::vector<uint8_t> expected;
};

// The expected bytes come from WireBytes: the header carrying the command and kTestSequence, then
// each body field in wire order.
TEST(ChatPDUTest, OutgoingPDUsMatchHandBuiltBytes) {
  const std::vector<EncodeRow> rows = {
      {"text to a group with sender: no format",
       [] {
         MsgFromClientPDU p;
         p.m_ToType = 2;
         p.m_ToID = kTestGroup;
         p.m_MsgType = MsgType::kText;
         p.m_Content = bytesOf("hello");
         // The format is set on a text message to show that it is not written: after "hello" the
         // expected bytes go straight to the sender.
         p.m_FileFormat = "ignored for text";
         p.m_FromAccountId = kSender;
         return encoded(p);
       },
       WireBytes::header(0x1100, kTestSequence)
           .i32(2)
           .str(kTestGroup)
           .i32(1)
           .i32(5)
           .str("hello")
           .str(kSender)
           .pdu()},
      {"image with format jpg between content and sender",
       [] {
         // For an image, the three content bytes are followed by the int16 length 3 and then
         // "jpg", which sit before the sender.
         MsgFromClientPDU p;
         p.m_ToType = 1;
         p.m_ToID = kTestGroup;
         p.m_MsgType = MsgType::kImage;
         p.m_Content = {0xFF, 0xD8, 0xFF};
         p.m_FileFormat = MsgType::kImageFormat;
         p.m_FromAccountId = kSender;
         return encoded(p);
       },
       WireBytes::header(0x1100, kTestSequence)
           .i32(1)
           .str(kTestGroup)
           .i32(2)
           .i32(3)
           .u8(0xFF)
           .u8(0xD8)
           .u8(0xFF)
           .i16(3)
           .str("jpg")
           .str(kSender)
           .pdu()},
      {"voice without sender ends with its format",
       [] {
         // "#!AMR\n" is 6 bytes, hence the i32(6). With no sender set, the PDU ends after the
         // format.
         MsgFromClientPDU p;
         p.m_ToType = 1;
         p.m_ToID = kTestGroup;
         p.m_MsgType = MsgType::kVoice;
         p.m_Content = bytesOf("#!AMR\n");
         p.m_FileFormat = MsgType::kVoiceFormat;
         return encoded(p);
       },
       WireBytes::header(0x1100, kTestSequence)
           .i32(1)
           .str(kTestGroup)
           .i32(3)
           .i32(6)
           .str("#!AMR\n")
           .i16(3)
           .str("amr")
           .pdu()},
      {"class discussion switch: unset format writes 00 00",
       [] {
         // With no content and no format, kind 14 writes a zero content length and the two-byte 00
         // 00 format length.
         MsgFromClientPDU p;
         p.m_ToType = 2;
         p.m_ToID = kTestGroup;
         p.m_MsgType = MsgType::kCloseClassDiscussion;
         return encoded(p);
       },
       WireBytes::header(0x1100, kTestSequence).i32(2).str(kTestGroup).i32(14).i32(0).i16(0).pdu()},
      {"greeting: empty format, sender, then the message id",
       [] {
         // The greeting form uses command 0x1101. It writes the same body as 0x1100 and appends
         // the message id after the sender.
         ExtMsgFromClientPDU p;
         p.m_ToType = 1;
         p.m_ToID = kTestGroup;
         p.m_MsgType = MsgType::kTeachersDayGreeting;
         // The four characters are 3 UTF-8 bytes each, so the length field is 12: a count of
         // bytes, not of characters.
         p.m_Content = bytesOf("节日快乐");
         p.m_FromAccountId = kSender;
         p.m_MsgId = kMsgId;
         return encoded(p);
       },
       WireBytes::header(0x1101, kTestSequence)
           .i32(1)
           .str(kTestGroup)
           .i32(8)
           .i32(12)
           .str("节日快乐")
           .i16(0)
           .str(kSender)
           .str(kMsgId)
           .pdu()},
      {"video: cover before video, format .mp4",
       [] {
         // A video carries two counted blobs, the cover (5 bytes) and then the video (7 bytes),
         // before its int16 length and the four-byte ".mp4".
         VideoMsgFormClientPDU p;
         p.m_ToType = 2;
         p.m_ToID = kTestGroup;
         p.m_MsgType = MsgType::kVideo;
         p.m_picContent = bytesOf("COVER");
         p.m_videoContent = bytesOf("VIDEO!!");
         p.m_FileFormat = MsgType::kVideoFormat;
         p.m_FromAccountId = kSender;
         return encoded(p);
       },
       WireBytes::header(0x1102, kTestSequence)
           .i32(2)
           .str(kTestGroup)
           .i32(4)
           .i32(5)
           .str("COVER")
           .i32(7)
           .str("VIDEO!!")
           .i16(4)
           .str(".mp4")
           .str(kSender)
           .pdu()},
      {"acknowledgement of a pushed message",
       [] {
         // The acknowledgement is only the header, toType and the 32-byte message id.
         MsgToClientRespPDU p;
         p.m_ToType = 2;
         p.m_MsgId = kMsgId;
         return encoded(p);
       },
       WireBytes::header(0x80001200u, kTestSequence).i32(2).str(kMsgId).pdu()},
      {"image request: one-byte toType and the id",
       [] {
         // This PDU writes toType as a single byte, unlike the int32 of the chat PDUs.
         ImagePDU p;
         p.m_toType = 1;
         p.setMsgID(kMsgId);
         return encoded(p);
       },
       WireBytes::header(0x1700, kTestSequence).u8(1).str(kMsgId).pdu()},
      {"image request with a 31-character id sends zeros",
       [] {
         // A 31-character id still fills the 32-byte field, as 32 zero bytes, so the total length
         // does not change.
         ImagePDU p;
         p.m_toType = 2;
         p.setMsgID(std::string(31, 'm'));
         return encoded(p);
       },
       WireBytes::header(0x1700, kTestSequence).u8(2).zeros(32).pdu()},
  };
  // Each row's name is printed on mismatch, so a failure points at the row.
  for (const auto& row : rows) EXPECT_EQ(row.encode(), row.expected) << row.name;
}

// The server reads every id as exactly 32 bytes: an id of another length would shift each field
// after it, so the encoder refuses it before writing a byte (the buffer keeps what it held).
TEST(ChatPDUTest, IdsThatDoNotFillTheirFieldAreRefusedBeforeAnythingIsWritten) {
  // The builders return unique_ptr, so PDUs of different types can sit in one row vector as
  // BasePDU.
  auto text = [](std::string to, std::optional<std::string> from) {
    auto p = std::make_unique<MsgFromClientPDU>();
    p->m_ToType = 2;
    p->m_ToID = std::move(to);
    p->m_MsgType = MsgType::kText;
    p->m_FromAccountId = std::move(from);
    return p;
  };
  auto card = [](std::string msgId) {
    auto p = std::make_unique<ExtMsgFromClientPDU>();
    p->m_ToID = kTestGroup;
    p->m_FromAccountId = kSender;
    p->m_MsgId = std::move(msgId);
    return p;
  };
  auto video = [](std::string to) {
    auto p = std::make_unique<VideoMsgFormClientPDU>();
    p->m_ToID = std::move(to);
    p->m_MsgType = MsgType::kVideo;
    return p;
  };
  auto ack = [](std::string msgId) {
    auto p = std::make_unique<MsgToClientRespPDU>();
    p->m_MsgId = std::move(msgId);
    return p;
  };
  // The field string must appear in lastError, which checks that the refusal names the failing id.
  struct Row {
    const char* name;
    std::unique_ptr<BasePDU> pdu;
    const char* field;
  };
  std::vector<Row> rows;
  rows.push_back({"a class id of five characters", text("30101", kSender), "receiver id"});
  rows.push_back({"an empty receiver", text("", std::nullopt), "receiver id"});
  rows.push_back({"a receiver one byte too long", text(testId('g') + "x", kSender), "receiver id"});
  // The check counts bytes: this id is 32 characters long but holds 33 bytes, and it is refused.
  rows.push_back({"32 characters but 33 bytes", text(std::string(31, 'g') + "\xC3\xA9", kSender),
                  "receiver id"});
  rows.push_back({"a short sender", text(kTestGroup, "a1"), "sender id"});
  rows.push_back({"a card's short message id", card("m1"), "message id"});
  rows.push_back({"a card without its message id", card(""), "message id"});
  rows.push_back({"a video to a short group", video("g1"), "receiver id"});
  rows.push_back({"an acknowledgement of a short id", ack(std::string(31, 'm')), "message id"});
  for (auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The buffer starts with one byte so the test can tell that a refused encode neither appends
    // to it nor clears it.
    Bytes buffer{0xAB};
    EXPECT_FALSE(row.pdu->checkFields());
    EXPECT_FALSE(row.pdu->encode(buffer));
    EXPECT_EQ(buffer, Bytes{0xAB});
    EXPECT_NE(row.pdu->lastError().find(row.field), std::string::npos) << row.pdu->lastError();
  }
  // The same PDUs with whole ids pass the check and encode.
  Bytes buffer;
  // Encoding both with and without a sender shows that an unset optional sender is simply skipped.
  EXPECT_TRUE(text(kTestGroup, kSender)->encode(buffer));
  EXPECT_TRUE(text(kTestGroup, std::nullopt)->encode(buffer));
  EXPECT_TRUE(card(kMsgId)->checkFields());
  EXPECT_TRUE(video(kTestGroup)->checkFields());
  EXPECT_TRUE(ack(kMsgId)->checkFields());
}

// Body bytes: 4 (toType) + 32 (group id) + 4 (kind) + 4 (length) + 5 ("hello") + 32 (sender) = 81,
// plus the 26-byte header gives 107.
TEST(ChatPDUTest, TextToGroupIs81BodyBytes) {
  MsgFromClientPDU p;
  p.m_ToType = 2;
  p.m_ToID = kTestGroup;
  p.m_MsgType = MsgType::kText;
  p.m_Content = bytesOf("hello");
  p.m_FromAccountId = kSender;
  Bytes out = encoded(p);
  EXPECT_EQ(out.size(), 26u + 81u);
  // encode stores the content's size into m_ContentLength as it writes it.
  EXPECT_EQ(p.m_ContentLength, 5);
}

TEST(ChatPDUTest, AcknowledgementsDecodeWithAndWithoutText) {
  MsgFromClientRespPDU withText;
  // The three characters take 9 UTF-8 bytes, so the length field is 9.
  ASSERT_TRUE(withText.decode(
      WireBytes::header(0x80001100u, kTestSequence).i32(1).i32(9).str("已发送").pdu()));
  EXPECT_EQ(withText.m_success, 1);
  EXPECT_EQ(withText.getContent(), "已发送");
  // The sequence is taken from the header that was decoded.
  EXPECT_EQ(withText.m_Sequence, kTestSequence);

  // Both a zero and a negative length skip the read, so the frame holds nothing after the length.
  for (int32_t length : {0, -4}) {  // a non-positive length means no message, as written
    MsgFromClientRespPDU empty;
    ASSERT_TRUE(
        empty.decode(WireBytes::header(0x80001100u, kTestSequence).i32(0).i32(length).pdu()));
    EXPECT_TRUE(empty.m_Message.empty());
    EXPECT_EQ(empty.getContent(), "");
  }

  VideoMsgFormClientRespPUD video;
  // This response carries no body; decode succeeds on the bare header.
  ASSERT_TRUE(video.decode(WireBytes::header(0x80001102u, kTestSequence).pdu()));
  EXPECT_EQ(video.m_Cmd, 0x80001102u);
}

TEST(ChatPDUTest, PushedMessagesDecodeOneToOneAndGroup) {
  const std::string to = testId('t');
  // One-to-one image: no member hash, a format, send time 999 ms past a whole second.
  MsgToClientPDU single;
  // toType 1 means no member hash is read after the group id. Kind 2 makes the int16 format length
  // and "jpg" follow the content.
  ASSERT_TRUE(single.decode(WireBytes::header(0x1200, kTestSequence)
                                .str(kSender)
                                .i32(1)
                                .str(kTestGroup)
                                .i32(2)
                                .i32(3)
                                .u8(1)
                                .u8(2)
                                .u8(3)
                                .i16(3)
                                .str("jpg")
                                .i64(1700000000999)
                                .str(kMsgId)
                                .str(to)
                                .pdu()));
  EXPECT_EQ(single.getFromAccountId(), kSender);
  EXPECT_EQ(single.m_ToType, 1);
  EXPECT_EQ(single.getGroupId(), kTestGroup);
  // Without a hash on the wire, the member stays value-initialised.
  EXPECT_EQ(single.m_GroupMemberHash, PDUId{});
  EXPECT_EQ(single.m_Content, (Bytes{1, 2, 3}));
  EXPECT_EQ(single.getFileFormat(), "jpg");
  EXPECT_EQ(single.getSendTime(),
            std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)));
  EXPECT_EQ(single.getMsgId(), kMsgId);
  EXPECT_EQ(single.getToAccountId(), to);
  // The fields that are not on the wire stay empty after decode.
  EXPECT_EQ(single.getFilePath(), "");
  EXPECT_EQ(single.getOriginalFileName(), "");
  EXPECT_FALSE(single.m_videoSaveDb);

  // Group text: the member hash follows the group id; kind 1 carries no format.
  const std::string hash = testId('h');
  MsgToClientPDU group;
  // toType 2 makes the 32-byte hash follow the group id. Kind 1 means no format is read between
  // the content and the send time.
  ASSERT_TRUE(group.decode(WireBytes::header(0x1200, kTestSequence)
                               .str(kSender)
                               .i32(2)
                               .str(kTestGroup)
                               .str(hash)
                               .i32(1)
                               .i32(2)
                               .str("hi")
                               .i64(1700000000000)
                               .str(kMsgId)
                               .str(to)
                               .pdu()));
  EXPECT_EQ(group.getGroupMemberHash(), hash);
  EXPECT_EQ(group.getFileFormat(), "");
  EXPECT_EQ(group.m_Content, bytesOf("hi"));
  EXPECT_EQ(group.getToAccountId(), to);

  // A send time beyond what the clock holds is clamped rather than overflowing.
  group.m_SendTime = INT64_MAX;
  // INT64_MAX / 1000 seconds is more than system_clock can hold, so getSendTime returns the
  // largest whole-second value.
  EXPECT_EQ(
      group.getSendTime().time_since_epoch(),
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::duration::max()));
}

TEST(ChatPDUTest, ImageResponseDecodes) {
  ImageRespPDU p;
  // The image response is the message id, an int32 byte count, then that many image bytes.
  ASSERT_TRUE(p.decode(WireBytes::header(0x80001700u, kTestSequence)
                           .str(kMsgId)
                           .i32(4)
                           .u8(0xFF)
                           .u8(0xD8)
                           .u8(0xFF)
                           .u8(0xD9)
                           .pdu()));
  EXPECT_EQ(p.getMsgID(), kMsgId);
  EXPECT_EQ(p.m_imgBytes, (Bytes{0xFF, 0xD8, 0xFF, 0xD9}));
}

}  // namespace
}  // namespace ql
