// Malformed input through every decoder: each row decodes to NO or to the defaults, and no read
// leaves the data (the sanitizer builds prove the latter).
#include "msgclient/proto/ByteReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "msgclient/proto/GroupCreateRespPDU.h"
#include "msgclient/proto/GroupDetailRespPDU.h"
#include "msgclient/proto/GroupExitRespPDU.h"
#include "msgclient/proto/ImageRespPDU.h"
#include "msgclient/proto/MsgFromClientRespPDU.h"
#include "msgclient/proto/MsgToClientPDU.h"
#include "msgclient/proto/SplitedPDU.h"
#include "msgclient/proto/VideoMsgFormClientRespPUD.h"
#include "msgclient/proto/WireBytes.h"

namespace ql {
namespace {

using test::kTestSequence;
using test::testId;
using test::WireBytes;

// One decoder under test: a factory so each decode starts from a fresh object, plus a well-formed
// message it must accept.
struct Decoder {
  const char* name;
  std::function<std::unique_ptr<BasePDU>()> make;
  WireBytes valid;
};

// A header with the given command and the shared test sequence; each row appends its fields to it.
WireBytes h(uint32_t cmd) { return WireBytes::header(cmd, kTestSequence); }

// Each valid message lists the fields in that decoder's wire order, with 32-byte ids from testId.
// Only fragment 0 carries the 32-byte field after the four fixed words.
std::vector<Decoder> decoders() {
  const std::string id = testId('i');
  return {
      {"ack", [] { return std::make_unique<MsgFromClientRespPDU>(); },
       h(0x80001100u).i32(1).i32(2).str("ok")},
      {"video ack", [] { return std::make_unique<VideoMsgFormClientRespPUD>(); }, h(0x80001102u)},
      {"push (group image)", [] { return std::make_unique<MsgToClientPDU>(); },
       h(0x1200)
           .str(id)
           .i32(2)
           .str(id)
           .str(id)
           .i32(2)
           .i32(2)
           .str("ab")
           .i16(3)
           .str("jpg")
           .i64(5)
           .str(id)
           .str(id)},
      {"image response", [] { return std::make_unique<ImageRespPDU>(); },
       h(0x80001700u).str(id).i32(3).str("jpg")},
      {"create response", [] { return std::make_unique<GroupCreateRespPDU>(); },
       h(0x80001500u).u8(1).str(id).str(id)},
      {"exit response", [] { return std::make_unique<GroupExitRespPDU>(); },
       h(0x80001501u).u8(1).str(id).str(id)},
      {"detail response", [] { return std::make_unique<GroupDetailRespPDU>(); },
       h(0x80001600u).str(id).i16(2).str("n1").str(id).i16(1).str(id)},
      {"fragment 0", [] { return std::make_unique<SplitedPDU>(); },
       h(0x5000).i32(0).i32(2).i32(3).u32(0x1100).str(std::string(32, 'd')).i32(2).str("ab")},
      {"fragment 1", [] { return std::make_unique<SplitedPDU>(); },
       h(0x5000).i32(1).i32(2).i32(3).u32(0x1100).i32(1).str("c")},
  };
}

TEST(DecodeFailureTest, TruncationAndLengthMismatchFailEveryDecoder) {
  for (const auto& d : decoders()) {
    const auto& full = d.valid.bytes();
    EXPECT_TRUE(d.make()->decode(d.valid.pdu())) << d.name;
    // Cut at every byte after the header, the length field telling the truth about the cut.
    for (size_t cut = 26; cut < full.size(); ++cut) {
      // Offsets below 26 lie inside the header, so every cut removes part of the body. A
      // header-only message such as the video ack gets no cuts.
      Bytes data(full.begin(), full.begin() + static_cast<long>(cut));
      // Rewrites the first four bytes as a big-endian length equal to the cut, so the decoder must
      // fail on the missing fields themselves. A cut of 30 writes 00 00 00 1E.
      for (int i = 0; i < 4; ++i) data[i] = static_cast<uint8_t>(cut >> (24 - 8 * i));
      auto pdu = d.make();
      EXPECT_FALSE(pdu->decode(data)) << d.name << " cut at " << cut;
      // A failed decode must also leave a reason.
      EXPECT_FALSE(pdu->lastError().empty());
    }
    // A length field that differs from the data.
    auto longer = d.valid.pdu();
    // One byte more than the length field says must be rejected, and so must a length field one
    // short of the data.
    longer.push_back(0);
    EXPECT_FALSE(d.make()->decode(longer)) << d.name;
    EXPECT_FALSE(d.make()->decode(d.valid.withLength(static_cast<int32_t>(full.size()) - 1)));
  }
}

// Of these rows, only a negative content length decodes, as no content. Every other negative
// count, and every count past the end, fails the decode.
TEST(DecodeFailureTest, NegativeCountsAndCountsPastTheEnd) {
  const std::string id = testId('i');
  struct Row {
    const char* name;
    std::function<std::unique_ptr<BasePDU>()> make;
    Bytes data;
    bool decodes;
  };
  auto push = [] { return std::make_unique<MsgToClientPDU>(); };
  auto detail = [] { return std::make_unique<GroupDetailRespPDU>(); };
  const std::vector<Row> rows = {
      {"push: negative content length means no content", push,
       h(0x1200).str(id).i32(1).str(id).i32(1).i32(-5).i64(5).str(id).str(id).pdu(), true},
      {"push: negative format length", push,
       h(0x1200).str(id).i32(1).str(id).i32(2).i32(0).i16(-1).i64(5).str(id).str(id).pdu(), false},
      {"push: content length past the end", push,
       h(0x1200).str(id).i32(1).str(id).i32(1).i32(1000).i64(5).str(id).str(id).pdu(), false},
      {"push: huge content length", push,
       h(0x1200).str(id).i32(1).str(id).i32(1).i32(0x7FFFFFFF).pdu(), false},
      {"image response: negative length", [] { return std::make_unique<ImageRespPDU>(); },
       h(0x80001700u).str(id).i32(-1).pdu(), false},
      {"detail: negative name length", detail, h(0x80001600u).str(id).i16(-2).str(id).i16(0).pdu(),
       false},
      {"detail: negative member count", detail, h(0x80001600u).str(id).i16(0).str(id).i16(-1).pdu(),
       false},
      {"detail: count runs past the end", detail,
       h(0x80001600u).str(id).i16(0).str(id).i16(3).str(id).str(id).pdu(), false},
      {"fragment: negative body length", [] { return std::make_unique<SplitedPDU>(); },
       h(0x5000).i32(1).i32(2).i32(3).u32(0x1100).i32(-1).pdu(), false},
  };
  for (const auto& row : rows) EXPECT_EQ(row.make()->decode(row.data), row.decodes) << row.name;
}

TEST(DecodeFailureTest, InvalidUtf8GivesAbsentText) {
  // 32 'i' bytes with 0xFF at index 5, a byte that is never valid in UTF-8. The value is used
  // wherever a 32-byte id is expected.
  Bytes bad(32, 'i');
  bad[5] = 0xFF;
  GroupDetailRespPDU detail;
  // C3 28 is a two-byte lead followed by a non-continuation byte, so the name is invalid too. The
  // decode still succeeds because invalid text only empties the field.
  ASSERT_TRUE(detail.decode(
      h(0x80001600u).raw(bad).i16(2).u8(0xC3).u8(0x28).raw(bad).i16(1).raw(bad).pdu()));
  EXPECT_EQ(detail.getGroupId(), "");
  EXPECT_EQ(detail.getGroupName(), "");
  // The single member slot still yields an entry, empty rather than dropped.
  EXPECT_EQ(detail.getMemberAccountIds(), std::vector<std::string>{""});

  SplitedPDU fragment;
  ASSERT_TRUE(
      fragment.decode(h(0x5000).i32(0).i32(1).i32(1).u32(0x1100).raw(bad).i32(1).str("x").pdu()));
  // The invalid 32-byte field leaves m_OriginalMD5 unset while the body still decodes.
  EXPECT_FALSE(fragment.m_OriginalMD5);
  EXPECT_EQ(fragment.m_Body, (Bytes{'x'}));
}

}  // namespace
}  // namespace ql
