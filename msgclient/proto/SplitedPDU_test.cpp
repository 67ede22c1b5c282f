// Splitting encoded PDUs into fragments and the fragment's own wire form.
#include "msgclient/proto/SplitedPDU.h"

#include <gtest/gtest.h>

#include "msgclient/proto/WireBytes.h"

namespace ql {
namespace {

using test::kTestSequence;
using test::WireBytes;

// Body bytes vary with position, so a misplaced slice changes the rebuilt bytes.
Bytes pduWithBody(size_t bodySize, uint32_t command = 0x1100) {
  auto w = WireBytes::header(command, kTestSequence);
  for (size_t i = 0; i < bodySize; ++i) w.u8(static_cast<uint8_t>(i * 7 + 3));
  return w.pdu();
}

TEST(SplitedPDUTest, SplitsAtTheFragmentSize) {
  struct Row {
    size_t body;
    std::vector<size_t> parts;  // empty: goes whole
  };
  // 10239 goes whole because 26+10239 is below 26+10240. 10240 gives 1+1 fragments with an empty
  // last one. 25000 gives 3. 0 goes whole.
  for (const Row& row :
       {Row{10239, {}}, Row{10240, {10240, 0}}, Row{25000, {10240, 10240, 4520}}, Row{0, {}}}) {
    Bytes whole = pduWithBody(row.body);
    EXPECT_EQ(SplitedPDU::needsSplit(whole.size()), !row.parts.empty()) << row.body;
    auto fragments = SplitedPDU::split(whole);
    ASSERT_EQ(fragments.size(), row.parts.size()) << row.body;
    Bytes rebuilt;
    // The digest of the body after the 26-byte header; it is computed for every row but checked
    // only when there are fragments.
    std::string digest = RncfUtils::md5(whole.data() + 26, row.body);
    for (size_t i = 0; i < fragments.size(); ++i) {
      auto& f = fragments[i];
      EXPECT_EQ(f.m_Sequence, kTestSequence);
      EXPECT_EQ(f.m_SequenceIndex, static_cast<int32_t>(i));
      EXPECT_EQ(f.m_SplitedNum, static_cast<int32_t>(row.parts.size()));
      EXPECT_EQ(f.m_OriginalLength, static_cast<int32_t>(row.body));
      EXPECT_EQ(f.m_OriginalCommand, 0x1100u);
      EXPECT_EQ(f.m_Body.size(), row.parts[i]);
      rebuilt.insert(rebuilt.end(), f.m_Body.begin(), f.m_Body.end());
      Bytes wire;
      ASSERT_TRUE(f.encode(wire));
      // Only fragment 0 carries the digest on the wire.
      size_t expected = 26 + 16 + (i == 0 ? 32 : 0) + 4 + row.parts[i];
      EXPECT_EQ(wire.size(), expected);
      // The sequence starts at offset 10, after the length (4), version (2) and command (4).
      EXPECT_EQ(std::equal(kTestSequence.begin(), kTestSequence.end(), wire.begin() + 10), true);
      if (i == 0) {
        // The digest sits raw at 42 = 26 + 16, 32 bytes with no length prefix.
        EXPECT_EQ(std::string(wire.begin() + 42, wire.begin() + 74), digest);
      }
    }
    if (!fragments.empty()) {
      // Joining the slices in index order gives back the original body.
      EXPECT_EQ(rebuilt, Bytes(whole.begin() + 26, whole.end()));
    }
  }
}

TEST(SplitedPDUTest, FragmentWireForm) {
  const std::string digest(32, 'd');
  SplitedPDU first;
  first.m_Sequence = kTestSequence;
  first.m_SequenceIndex = 0;
  first.m_SplitedNum = 2;
  // Original length 3 with a 2-byte body: encode does not compare them; only the table's
  // reassembly does.
  first.m_OriginalLength = 3;
  first.m_OriginalCommand = 0x80001600u;
  first.m_OriginalMD5 = digest;
  first.m_Body = {'a', 'b'};
  Bytes out;
  ASSERT_TRUE(first.encode(out));
  // 0x5000 is the fragment command in the header.
  auto expected = WireBytes::header(0x5000, kTestSequence)
                      .i32(0)
                      .i32(2)
                      .i32(3)
                      .u32(0x80001600u)
                      .str(digest)
                      .i32(2)
                      .str("ab")
                      .pdu();
  EXPECT_EQ(out, expected);

  SplitedPDU back;
  ASSERT_TRUE(back.decode(expected));
  EXPECT_EQ(back.m_OriginalCommand, 0x80001600u);
  EXPECT_EQ(back.m_OriginalMD5, digest);
  EXPECT_EQ(back.m_Body, (Bytes{'a', 'b'}));

  SplitedPDU second;
  ASSERT_TRUE(second.decode(WireBytes::header(0x5000, kTestSequence)
                                .i32(1)
                                .i32(2)
                                .i32(3)
                                .u32(0x80001600u)
                                .i32(1)
                                .str("c")
                                .pdu()));
  // At index 1 decode reads no digest, so the optional stays empty.
  EXPECT_FALSE(second.m_OriginalMD5);
  EXPECT_EQ(second.m_BodyLength, 1);

  SplitedPDU noDigest;  // fragment 0 cannot go out without its digest
  // A default fragment has index 0 and no digest, so encode fails.
  EXPECT_FALSE(noDigest.encode(out));
}

}  // namespace
}  // namespace ql
