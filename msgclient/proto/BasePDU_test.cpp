// Header, field codec and helpers of the protocol core.
#include "msgclient/proto/BasePDU.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "msgclient/proto/WireBytes.h"

namespace ql {
namespace {

using test::kTestSequence;
using test::WireBytes;

// A PDU with a str8 field, like the login's token, to exercise the short text form.
class ShortTextPDU : public BasePDU {
 public:
  // Command 0x7777 gives the test its own header. The encode chain stops at the first step that
  // fails, so a text that is too long leaves lastError() set and no finished PDU.
  ShortTextPDU() : BasePDU(0x7777) {}
  std::string text;
  std::optional<std::string> decoded;
  bool encode(Bytes& b) override {
    return BasePDU::encode(b) && appendNSString(text, b) && encodeFinish(b);
  }
  bool decode(std::span<const uint8_t> d) override {
    if (!BasePDU::decode(d)) return false;
    decoded = decodeNSString();
    return decodeFinish();
  }
};

// Two hundred constructions must all yield distinct sequences that carry the UUID version and
// variant bits.
TEST(BasePDUTest, NewPDUHasVersionOneCommandZeroAndFreshV4Sequence) {
  std::set<PDUSequence> seen;
  for (int i = 0; i < 200; ++i) {
    BasePDU pdu;
    EXPECT_EQ(pdu.m_Cmd, 0u);
    EXPECT_EQ(pdu.m_Version, 1);
    EXPECT_EQ(pdu.m_Sequence[6] >> 4, 4);       // version 4
    EXPECT_EQ(pdu.m_Sequence[8] & 0xC0, 0x80);  // RFC 4122 variant
    EXPECT_TRUE(seen.insert(pdu.m_Sequence).second);
  }
}

// Without encodeFinish the provisional length 26 is left in place. It is correct here only because
// there is no body. The buffer's earlier bytes must be gone.
TEST(BasePDUTest, HeaderOnlyPDUIsTwentySixBytesWithoutFinish) {
  BasePDU pdu(kCmdActResp);
  pdu.m_Sequence = kTestSequence;
  Bytes out = {9, 9, 9};  // a used buffer starts afresh
  ASSERT_TRUE(pdu.encode(out));
  EXPECT_EQ(out, WireBytes::header(0x80000003u, kTestSequence).withLength(26));
}

TEST(BasePDUTest, ShortTextCountsUtf8BytesAndRefusesOver255) {
  struct Row {
    std::string text;
    bool encodes;
  };
  // The rows cover an ASCII text, 6 bytes of UTF-8 counted as 6, an empty text with count 0, and
  // the 255/256 boundary of the count byte.
  for (const Row& row : {Row{std::string(32, 'a'), true}, Row{"张三", true}, Row{"", true},
                         Row{std::string(255, 'x'), true}, Row{std::string(256, 'x'), false}}) {
    ShortTextPDU pdu;
    pdu.m_Sequence = kTestSequence;
    pdu.text = row.text;
    Bytes out;
    ASSERT_EQ(pdu.encode(out), row.encodes) << row.text.size();
    if (!row.encodes) {
      EXPECT_NE(pdu.lastError().find("255"), std::string::npos);
      continue;
    }
    // The expected wire form is the header, then the count byte, then the raw bytes, with the
    // length patched over the whole PDU.
    EXPECT_EQ(out, WireBytes::header(0x7777, kTestSequence)
                       .u8(static_cast<uint8_t>(row.text.size()))
                       .str(row.text)
                       .pdu());
    ShortTextPDU back;
    ASSERT_TRUE(back.decode(out));
    EXPECT_EQ(back.decoded, row.text);
  }
}

TEST(BasePDUTest, LengthMismatchDecodesToNoAndKeepsFields) {
  auto good = WireBytes::header(0x1234, kTestSequence, 7).pdu();
  // The rows are off by one either way (25, 27), zero, negative, and far larger than the data;
  // each must fail before any header field is assigned.
  for (int32_t length : {25, 27, 0, -26, 1 << 20}) {
    BasePDU pdu;
    auto before = pdu.m_Sequence;
    EXPECT_FALSE(pdu.decode(WireBytes::header(0x1234, kTestSequence, 7).withLength(length)));
    EXPECT_EQ(pdu.m_Cmd, 0u);
    EXPECT_EQ(pdu.m_Version, 1);
    EXPECT_EQ(pdu.m_Sequence, before);
    EXPECT_FALSE(pdu.lastError().empty());
  }
  // Shorter than a header but internally consistent: still refused, nothing read.
  BasePDU tiny;
  EXPECT_FALSE(tiny.decode(Bytes{0, 0, 0, 4}));
  EXPECT_EQ(tiny.m_Version, 1);

  BasePDU pdu;
  ASSERT_TRUE(pdu.decode(good));
  EXPECT_EQ(pdu.m_Cmd, 0x1234u);
  EXPECT_EQ(pdu.m_Version, 7);
  EXPECT_EQ(pdu.m_Sequence, kTestSequence);
  // After a successful header read the cursor sits just past the 26-byte header.
  EXPECT_EQ(pdu.m_decodeRange.location, 26u);
  // The cursor is never reset: the same object does not decode twice.
  EXPECT_FALSE(pdu.decode(good));
}

// The data is the header followed by four body bytes, two of them invalid UTF-8.
TEST(BasePDUTest, ReadsPastTheEndFailStickyAndInvalidUtf8IsAbsent) {
  BasePDU pdu;
  auto data = WireBytes::header(1, kTestSequence).u8(0xC3).u8(0x28).u8('o').u8('k').pdu();
  ASSERT_TRUE(pdu.decode(data));
  // The failed read still moves the cursor from 26 to 28, so the following text read lands on
  // "ok".
  EXPECT_EQ(pdu.decodeNSStingUTF8(2), std::nullopt);  // C3 28 is not UTF-8
  EXPECT_EQ(pdu.m_decodeRange.location, 28u);         // the cursor moved on all the same
  EXPECT_EQ(pdu.decodeNSStingUTF8(2), "ok");
  // At 30 no bytes remain: the int read fails and returns 0, and every read after it fails too.
  EXPECT_EQ(pdu.decodeint(), 0);  // past the end
  EXPECT_EQ(pdu.m_decodeRange.location, 30u);
  EXPECT_EQ(pdu.decodeByte(), 0);  // sticky: nothing more is read
  EXPECT_TRUE(pdu.decodeNSData(-1).empty());
}

TEST(BasePDUTest, Utf8ValidationRejectsMalformedForms) {
  struct Row {
    std::vector<uint8_t> bytes;
    bool valid;
  };
  // The rows cover valid one-, three- and four-byte forms, and the malformed forms the validator
  // must refuse: truncated, overlong, surrogate, above U+10FFFF, a stray continuation byte, and
  // 0xFF.
  for (const Row& row : std::vector<Row>{{{'a', 'b'}, true},
                                         {{0xE4, 0xB8, 0x89}, true},         // 三
                                         {{0xF0, 0x9F, 0x98, 0x80}, true},   // emoji
                                         {{0xE4, 0xB8}, false},              // cut short
                                         {{0xC0, 0xAF}, false},              // overlong
                                         {{0xED, 0xA0, 0x80}, false},        // surrogate
                                         {{0xF4, 0x90, 0x80, 0x80}, false},  // > U+10FFFF
                                         {{0x80}, false},                    // lone continuation
                                         {{0xFF}, false}}) {
    EXPECT_EQ(ByteReader::isValidUtf8(row.bytes.data(), row.bytes.size()), row.valid);
  }
}

TEST(RncfUtilsTest, DigestsByteOrderKeysAndIds) {
  EXPECT_EQ(RncfUtils::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(RncfUtils::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  const uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(BasePDU::md5(abc, 3), RncfUtils::md5("abc"));

  // convertInt puts the most significant byte first in memory, so 0x1A becomes bytes 00 00 00 1A.
  // Applying it twice restores the value.
  uint32_t wire = RncfUtils::convertInt(0x0000001A);
  uint8_t mem[4];
  std::memcpy(mem, &wire, 4);
  EXPECT_EQ((std::vector<uint8_t>(mem, mem + 4)), (std::vector<uint8_t>{0, 0, 0, 0x1A}));
  EXPECT_EQ(RncfUtils::convertInt(wire), 0x1Au);
  uint64_t wide = RncfUtils::convertLongLongInt(0x0102030405060708ull);
  uint8_t mem8[8];
  std::memcpy(mem8, &wide, 8);
  EXPECT_EQ(mem8[0], 1);
  EXPECT_EQ(mem8[7], 8);
  EXPECT_EQ(RncfUtils::convertShort(RncfUtils::convertShort(0xBEEF)), 0xBEEF);

  EXPECT_EQ(RncfUtils::sequenceKey(kTestSequence), "AAECAwQFBgcICQoLDA0ODw==");
  // UUID32 must give 32 lowercase hex characters and a new value on each call.
  auto id = RncfUtils::UUID32();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(id, RncfUtils::UUID32());
}

// Lengths 31 and 33 leave a zeroed field zero. After a valid id, a short text must not disturb it.
TEST(BasePDUTest, IdSetterCopiesOnlyExactly32Bytes) {
  PDUId field{};
  BasePDU::copyId(field, std::string(31, 'a'));
  EXPECT_EQ(field, PDUId{});
  BasePDU::copyId(field, std::string(33, 'a'));
  EXPECT_EQ(field, PDUId{});
  BasePDU::copyId(field, test::testId('g'));
  EXPECT_EQ(BasePDU::idText(field), test::testId('g'));
  BasePDU::copyId(field, "short");  // keeps what it had
  EXPECT_EQ(BasePDU::idText(field), test::testId('g'));
  EXPECT_EQ(BasePDU::idText(PDUId{}), std::string(32, '\0'));
}

}  // namespace
}  // namespace ql
