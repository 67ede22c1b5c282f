/*
 * Checks the peer's wire codec byte for byte: the header and body field encodings, the reader's
 * soft failure past the end, a login round trip, and the frame splitter on split, coalesced and
 * noisy streams. Expected bytes are compared as hex text, so a mismatch shows the exact byte that
 * differs.
 */
#include "testpeer/Wire.h"

#include <gtest/gtest.h>

namespace ql::peer {
namespace {

// Two lower-case hex digits per byte, high nibble first. Each byte is read as unsigned char so
// bytes from 0x80 up index the digit table correctly.
std::string hex(std::string_view bytes) {
  static const char* k = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(k[c >> 4]);
    out.push_back(k[c & 0xF]);
  }
  return out;
}

// Sixteen distinct bytes, so a sequence byte that is moved, dropped or reordered shows up in the
// hex.
const Sequence kSeq = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

TEST(Wire, WritesTheBigEndianHeaderAndBodyFields) {
  // A header-only PDU is exactly 26 bytes: the length 0x1a (26), version 1, the command, then the
  // sequence unchanged.
  EXPECT_EQ(hex(headerOnly(cmd::kActResp, kSeq)),
            "0000001a"
            "0001"
            "80000003"
            "0102030405060708090a0b0c0d0e0f10");
  const std::string pdu = PduWriter(cmd::kMsgFromClient, kSeq)
                              .i32(2)
                              .u8(0xAB)
                              .i16(-2)
                              .i64(1000)
                              .str8("ab")
                              .fixed("xyz", 5)
                              .finish();
  // 26 header bytes + 4 (i32) + 1 (u8) + 2 (i16) + 8 (i64) + 3 (count byte plus "ab") + 5 (fixed
  // width) = 49.
  EXPECT_EQ(pdu.size(), 26u + 4 + 1 + 2 + 8 + 3 + 5);
  // finish() wrote the total 49 (0x31) into the length field; after it come version 0001 and
  // command 00001100.
  EXPECT_EQ(hex(pdu.substr(0, 10)), "00000031000100001100");
  // -2 as int16 is fffe, 1000 is 3e8 in eight bytes, str8 writes the count 02 before "ab", and
  // "xyz" is padded with two zero bytes to width 5.
  EXPECT_EQ(hex(pdu.substr(26)),
            "00000002"
            "ab"
            "fffe"
            "00000000000003e8"
            "026162"
            "78797a0000");

  PduReader r(pdu);
  EXPECT_TRUE(r.headerValid());
  EXPECT_EQ(r.header().command, cmd::kMsgFromClient);
  EXPECT_EQ(r.header().sequence, kSeq);
  EXPECT_EQ(r.i32(), 2);
  EXPECT_EQ(r.u8(), 0xAB);
  EXPECT_EQ(r.i16(), -2);
  EXPECT_EQ(r.i64(), 1000);
  EXPECT_EQ(r.str8(), "ab");
  EXPECT_EQ(r.bytes(5), std::string("xyz\0\0", 5));
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.i32(), 0);  // past the end: a soft failure, nothing read outside the data
  EXPECT_FALSE(r.ok());
}

TEST(Wire, LoginRoundTripsAndAShortLoginIsIncomplete) {
  LoginInfo in{2,
               "0123456789abcdef0123456789abcdef",
               "13800000001",
               "20260901080000",
               "13800000001|UNIQUE|0",
               true};
  const std::string pdu = buildLogin(in, kSeq);
  LoginInfo out = parseLogin(pdu);
  EXPECT_TRUE(out.complete);
  EXPECT_EQ(out.loginType, 2);
  EXPECT_EQ(out.token, in.token);
  EXPECT_EQ(out.name, in.name);
  EXPECT_EQ(out.timestamp, in.timestamp);
  EXPECT_EQ(out.extInfo, in.extInfo);
  // Dropping the last 3 bytes cuts into the ext info text, so its one-byte length no longer fits
  // and the parse is not complete.
  EXPECT_FALSE(parseLogin(pdu.substr(0, pdu.size() - 3)).complete);
}

TEST(Wire, SplitterFramesSplitAndCoalescedChunksAndSkipsNoise) {
  const std::string a = PduWriter(cmd::kLogin, kSeq).bytes("hello").finish();
  const std::string b = headerOnly(cmd::kReady, kSeq);
  // The stream is 26 bytes of over-long noise, PDU a (31 bytes), two 26-byte short-length blocks,
  // then b. The three noise blocks make up the 78 dropped bytes expected below.
  const std::string stream =
      noise::overLongLength() + a + noise::shortLength(-5) + noise::shortLength(0) + b;
  EXPECT_EQ(hex(noise::overLongLength().substr(0, 4)), "0000a000");
  EXPECT_EQ(noise::shortLength(-5).size(), 26u);

  struct Case {
    const char* name;
    std::vector<size_t> cuts;
  };
  // No cuts gives one chunk; all ones gives single bytes; 10, 20, 7 spreads a's header over three
  // chunks; 30, 50 ends a chunk at byte 80, inside the -5 noise block.
  const Case cases[] = {{"one chunk", {}},
                        {"byte by byte", std::vector<size_t>(stream.size(), 1)},
                        {"header split", {10, 20, 7}},
                        {"cut inside noise", {30, 50}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FrameSplitter s;
    std::vector<Frame> frames;
    for (const auto& chunk : noise::split(stream, c.cuts)) {
      s.feed(chunk);
      while (auto f = s.next()) frames.push_back(*f);
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].bytes, a);
    EXPECT_EQ(frames[0].body(), "hello");
    EXPECT_EQ(frames[1].header.command, cmd::kReady);
    EXPECT_EQ(s.droppedBytes(), 3 * 26u);
    // Nothing is left buffered once b is taken, so no noise byte is kept back.
    EXPECT_EQ(s.buffered(), 0u);
  }
}

TEST(Wire, AFrameShorterThanItsLengthWaits) {
  // 26 + 100 = 126 bytes, fed in three pieces below.
  const std::string a = PduWriter(cmd::kLogin).bytes(std::string(100, 'x')).finish();
  FrameSplitter s;
  // 25 bytes are fewer than a header, so no length can be read yet.
  s.feed(a.substr(0, 25));
  EXPECT_FALSE(s.next());
  // 75 bytes hold the header but not all 126 bytes, so the frame still waits.
  s.feed(a.substr(25, 50));
  EXPECT_FALSE(s.next());
  s.feed(a.substr(75));
  auto f = s.next();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->bytes, a);
}

}  // namespace
}  // namespace ql::peer
