// Reassembly of fragments: order, checks, duplicates, limits and expiry.
#include "msgclient/proto/SplitedMessageTable.h"

#include <gtest/gtest.h>

#include "msgclient/proto/MsgToClientPDU.h"
#include "msgclient/proto/WireBytes.h"

namespace ql {
namespace {

using test::kTestSequence;
using test::WireBytes;
using Status = SplitedMessageTable::Status;

// Every time in these tests is an offset from this one instant, so the expiry edges fall on exact
// seconds.
const SplitedMessageTable::TimePoint kT0{std::chrono::seconds(1788220800)};
const std::string kKey = RncfUtils::sequenceKey(kTestSequence);

// Bytes that change with position make any misordered join change both the content and the digest.
Bytes body(size_t n, uint8_t seed = 1) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 31 + seed);
  return b;
}

// Every fragment comes out stamped with kTestSequence, which matches kKey.
std::vector<SplitedPDU> fragmentsOf(const Bytes& b, uint32_t command = 0x1200) {
  auto w = WireBytes::header(command, kTestSequence).raw(b);
  return SplitedPDU::split(w.pdu());
}

TEST(SplitedMessageTableTest, RebuildsOutOfOrderFragments) {
  SplitedMessageTable table;
  Bytes original = body(25000);
  auto f = fragmentsOf(original);
  // 25000/10240 + 1 = 3 fragments of 10240, 10240 and 4520 bytes.
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(table.add(kKey, f[2], kT0).status, Status::Pending);
  EXPECT_EQ(table.add(kKey, f[0], kT0).status, Status::Pending);
  // The middle fragment arrives last, which shows completion can come on any index.
  auto r = table.add(kKey, f[1], kT0 + std::chrono::seconds(1));
  ASSERT_EQ(r.status, Status::Complete) << r.reason;
  EXPECT_EQ(r.cmd, 0x1200u);
  EXPECT_EQ(r.key, kKey);
  // The 26-byte header followed by the unsplit body.
  ASSERT_EQ(r.data.size(), 26 + original.size());
  BasePDU header;
  ASSERT_TRUE(header.decode(r.data));  // bytes 0-3 hold 26 + the body length
  EXPECT_EQ(header.m_Cmd, 0x1200u);
  EXPECT_NE(header.m_Sequence, kTestSequence);  // a fresh sequence; the key stays the match
  EXPECT_EQ(Bytes(r.data.begin() + 26, r.data.end()), original);
  EXPECT_EQ(table.openEntries(), 0u);
  EXPECT_EQ(table.heldBytes(), 0u);
}

// 20000/10240 + 1 = 2 fragments.
TEST(SplitedMessageTableTest, WrongDigestOrLengthIsNotDispatched) {
  SplitedMessageTable table;
  auto f = fragmentsOf(body(20000));
  f[0].m_OriginalMD5 = std::string(32, '0');
  EXPECT_EQ(table.add(kKey, f[0], kT0).status, Status::Pending);
  // The entry stays open after this Mismatch, which the corrected copy below relies on.
  auto r = table.add(kKey, f[1], kT0);
  EXPECT_EQ(r.status, Status::Mismatch);
  EXPECT_NE(r.reason.find("digest"), std::string::npos);
  // An upper-case digest is a different digest.
  auto upper = fragmentsOf(body(20000, 9));
  for (auto& c : *upper[0].m_OriginalMD5) c = static_cast<char>(std::toupper(c));
  // A separate key keeps this entry's fragments apart from kKey's still-open entry.
  const std::string key2 = "other key";
  table.add(key2, upper[0], kT0);
  EXPECT_EQ(table.add(key2, upper[1], kT0).status, Status::Mismatch);
  // A corrected copy of a fragment replaces the earlier one, and the message then completes.
  auto good = fragmentsOf(body(20000));
  // good[0] replaces the bad fragment 0 in the open kKey entry; f[1] is already there and the
  // digest now matches.
  EXPECT_EQ(table.add(kKey, good[0], kT0).status, Status::Complete);

  // Fewer bytes than the original length announced.
  SplitedMessageTable lengths;
  auto g = fragmentsOf(body(20000));
  // 10240 + 100 = 10340 passes the held check against 20000, but the rebuilt length 10340 differs,
  // so the message is a length mismatch.
  g[1].m_Body.resize(100);
  for (auto& x : g) x.m_OriginalLength = 20000;
  lengths.add(kKey, g[0], kT0);
  auto lr = lengths.add(kKey, g[1], kT0);
  EXPECT_EQ(lr.status, Status::Mismatch);
  EXPECT_NE(lr.reason.find("length"), std::string::npos);
}

TEST(SplitedMessageTableTest, LateDuplicateAfterCompletionIsDropped) {
  SplitedMessageTable table;
  // A 10240-byte body makes 2 fragments, the second of them empty.
  auto f = fragmentsOf(body(10240));
  table.add(kKey, f[0], kT0);
  ASSERT_EQ(table.add(kKey, f[1], kT0).status, Status::Complete);
  EXPECT_EQ(table.add(kKey, f[1], kT0 + std::chrono::seconds(30)).status, Status::LateDuplicate);
  EXPECT_EQ(table.add(kKey, f[0], kT0 + std::chrono::seconds(59)).status, Status::LateDuplicate);
  // The completed entry was erased, and duplicates do not open a new one.
  EXPECT_EQ(table.openEntries(), 0u);
  // Once the expiry period has passed the key is forgotten.
  EXPECT_EQ(table.add(kKey, f[0], kT0 + std::chrono::seconds(61)).status, Status::Pending);
}

TEST(SplitedMessageTableTest, RefusesFragmentsThatDoNotFit) {
  SplitedMessageTable::Limits limits;
  // maxNum = 100000/10240 + 1 = 10, so the row with 11 fragments is one too many.
  limits.maxMessageSize = 100000;
  limits.maxOpenEntries = 2;
  limits.maxHeldBytes = 25000;
  // Index 1 of 3 with a full 10240-byte body of a 25000-byte message: passes every check.
  auto valid = [] {
    SplitedPDU f;
    f.m_SequenceIndex = 1;
    f.m_SplitedNum = 3;
    f.m_OriginalLength = 25000;
    f.m_OriginalCommand = 0x1200;
    f.m_Body = Bytes(10240, 7);
    return f;
  };
  struct Row {
    const char* name;
    std::function<void(SplitedPDU&)> spoil;
  };
  const std::vector<Row> rows = {
      {"negative index", [](SplitedPDU& f) { f.m_SequenceIndex = -1; }},
      {"index at num", [](SplitedPDU& f) { f.m_SequenceIndex = 3; }},
      {"zero fragments", [](SplitedPDU& f) { f.m_SplitedNum = 0; }},
      {"more fragments than the size limit allows", [](SplitedPDU& f) { f.m_SplitedNum = 11; }},
      {"original length above the limit", [](SplitedPDU& f) { f.m_OriginalLength = 100001; }},
      {"negative original length", [](SplitedPDU& f) { f.m_OriginalLength = -1; }},
      {"body above the fragment size", [](SplitedPDU& f) { f.m_Body.resize(10241); }},
      {"body above the original length", [](SplitedPDU& f) { f.m_OriginalLength = 100; }},
      {"fragment of a fragment", [](SplitedPDU& f) { f.m_OriginalCommand = kCmdSplited; }},
  };
  // Each row gets a fresh table. Every refusal here comes before an entry is created, so none is
  // left open.
  for (const auto& row : rows) {
    SplitedMessageTable table(limits);
    SplitedPDU f = valid();
    row.spoil(f);
    auto r = table.add(kKey, f, kT0);
    EXPECT_EQ(r.status, Status::Refused) << row.name;
    EXPECT_FALSE(r.reason.empty());
    EXPECT_EQ(table.openEntries(), 0u) << row.name;
  }

  SplitedMessageTable table(limits);
  // Opens kKey holding 10240 bytes.
  ASSERT_EQ(table.add(kKey, valid(), kT0).status, Status::Pending);
  // Fragments of one key must agree on count, length and command.
  for (auto spoil : std::vector<std::function<void(SplitedPDU&)>>{
           [](SplitedPDU& f) { f.m_SplitedNum = 4; },
           [](SplitedPDU& f) { f.m_OriginalLength = 30000; },
           [](SplitedPDU& f) { f.m_OriginalCommand = 0x1100; }}) {
    SplitedPDU f = valid();
    f.m_SequenceIndex = 2;
    spoil(f);
    // Each disagreeing fragment is refused; the entry keeps the values of its first fragment.
    EXPECT_EQ(table.add(kKey, f, kT0).status, Status::Refused);
  }
  // Held bytes stay within the original length, duplicates counted once.
  SplitedPDU again = valid();
  // The same index replaces the earlier copy: 10240 - 10240 + 10240 keeps 10240 held.
  EXPECT_EQ(table.add(kKey, again, kT0).status, Status::Pending);
  SplitedPDU third = valid();
  third.m_SequenceIndex = 2;
  EXPECT_EQ(table.add(kKey, third, kT0).status, Status::Pending);
  EXPECT_EQ(table.heldBytes(), 20480u);
  SplitedPDU over = valid();
  over.m_SequenceIndex = 0;
  over.m_Body = Bytes(4521, 1);  // 20480 + 4521 > 25000
  // 25001 is over both the entry's original length and maxHeldBytes.
  EXPECT_EQ(table.add(kKey, over, kT0).status, Status::Refused);
  // Caps on open entries and on all bytes held.
  SplitedPDU small = valid();
  small.m_Body = Bytes(4000, 1);
  // The new entry holds 4000 of its 25000, and the total is 20480 + 4000 = 24480, within 25000.
  EXPECT_EQ(table.add("k2", small, kT0).status, Status::Pending);  // 24480 held in all
  // Two entries are already open, which is the maxOpenEntries of 2.
  EXPECT_EQ(table.add("k3", small, kT0).status, Status::Refused);  // a third open entry
  small.m_SequenceIndex = 2;
  // k2 alone would hold 8000, but the total would go over. k2 already has a fragment, so it stays
  // open.
  EXPECT_EQ(table.add("k2", small, kT0).status, Status::Refused);  // 28480 > 25000
  EXPECT_EQ(table.heldBytes(), 24480u);
  EXPECT_EQ(table.openEntries(), 2u);
}

TEST(SplitedMessageTableTest, IncompleteEntriesExpire) {
  SplitedMessageTable table;
  // 30000/10240 + 1 = 3 fragments.
  auto f = fragmentsOf(body(30000));
  table.add(kKey, f[0], kT0);
  // The deadline moves to T0+90.
  table.add(kKey, f[1], kT0 + std::chrono::seconds(30));  // activity keeps it alive
  table.expire(kT0 + std::chrono::seconds(89));
  EXPECT_EQ(table.openEntries(), 1u);
  // An entry expires when its deadline is at or before now.
  table.expire(kT0 + std::chrono::seconds(90));
  EXPECT_EQ(table.openEntries(), 0u);
  EXPECT_EQ(table.heldBytes(), 0u);
  // The rest arriving afterwards starts a new entry that never completes on its own.
  EXPECT_EQ(table.add(kKey, f[2], kT0 + std::chrono::seconds(91)).status, Status::Pending);
}

}  // namespace
}  // namespace ql
