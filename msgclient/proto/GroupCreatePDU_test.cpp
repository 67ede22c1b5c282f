// Byte vectors of the group PDUs, written by hand from the protocol's field tables.
#include "msgclient/proto/GroupCreatePDU.h"

#include <gtest/gtest.h>

#include "msgclient/proto/GroupCreateRespPDU.h"
#include "msgclient/proto/GroupDetailPDU.h"
#include "msgclient/proto/GroupDetailRespPDU.h"
#include "msgclient/proto/GroupExitPDU.h"
#include "msgclient/proto/GroupExitRespPDU.h"
#include "msgclient/proto/WireBytes.h"

namespace ql {
namespace {

using test::encoded;
using test::kTestGroup;
using test::kTestSequence;
using test::testId;
using test::WireBytes;

// Shared inputs: a 32-byte member hash and three distinct 32-byte member ids.
const std::string kHash = testId('h');
const std::vector<std::string> kMembers = {testId('1'), testId('2'), testId('3')};

TEST(GroupPDUTest, CreateAndAddRequests) {
  GroupCreatePDU create;
  create.setM_isNew(1);
  create.setGroupId(kTestGroup);  // not written for a create
  create.setMemberAccountIds(kMembers);
  create.setGroupName("三年级");
  Bytes c = encoded(create);
  // The name's length is 9 because each of its three characters takes three bytes in UTF-8.
  EXPECT_EQ(c, WireBytes::header(0x1500, kTestSequence)
                   .u8(1)
                   .i16(3)
                   .str(kMembers[0])
                   .str(kMembers[1])
                   .str(kMembers[2])
                   .i16(9)
                   .str("三年级")
                   .pdu());
  // Body after the 26-byte header: 1 flag + 2 count + 3×32 ids + 2 length + 9 name bytes = 110.
  EXPECT_EQ(c.size() - 26, 110u);
  // The original strings are kept as given, including a group id that a create never writes.
  EXPECT_EQ(create.groupIdStr, kTestGroup);
  EXPECT_EQ(create.memberAccountIdArray, kMembers);
  EXPECT_EQ(create.groupNameStr, "三年级");

  GroupCreatePDU add;
  add.setM_isNew(0);
  add.setGroupId(kTestGroup);
  add.setMemberAccountIds(kMembers);
  add.setGroupName("三年级");
  Bytes a = encoded(add);
  EXPECT_EQ(a, WireBytes::header(0x1500, kTestSequence)
                   .u8(0)
                   .str(kTestGroup)
                   .i16(3)
                   .str(kMembers[0])
                   .str(kMembers[1])
                   .str(kMembers[2])
                   .i16(9)
                   .str("三年级")
                   .pdu());
  // The add differs only by the 32-byte group id after the flag.
  EXPECT_EQ(a.size(), c.size() + 32);

  GroupCreatePDU empty;
  empty.setM_isNew(1);
  empty.setMemberAccountIds({});
  // With no members and no name, the body is the flag followed by two zero counts.
  EXPECT_EQ(encoded(empty), WireBytes::header(0x1500, kTestSequence).u8(1).i16(0).i16(0).pdu());
}

TEST(GroupPDUTest, CreateRefusesListsNamesAndMemberIdsThatDoNotFit) {
  GroupCreatePDU many;
  many.setM_isNew(1);
  // 32768 is one past INT16_MAX, the smallest list that a 16-bit count cannot hold.
  many.setMemberAccountIds(std::vector<std::string>(32768, testId('x')));
  Bytes out;
  EXPECT_FALSE(many.encode(out));
  EXPECT_NE(many.lastError().find("16-bit"), std::string::npos);

  GroupCreatePDU longName;
  longName.setM_isNew(1);
  longName.setGroupName(std::string(32768, 'n'));
  // A 32768-byte name overflows its 16-bit length in the same way and is refused by appendCount16.
  EXPECT_FALSE(longName.encode(out));

  // Member ids lie back to back in 32-byte slots: one of another length is refused whole.
  GroupCreatePDU shortMember;
  shortMember.setM_isNew(1);
  shortMember.setMemberAccountIds({testId('a'), "t1001"});
  // Seeds the buffer to show that a refused encode writes nothing, because checkFields runs before
  // the header is appended.
  out = {0xAB};
  EXPECT_FALSE(shortMember.encode(out));
  EXPECT_EQ(out, Bytes{0xAB});
  EXPECT_NE(shortMember.lastError().find("member id"), std::string::npos);
}

TEST(GroupPDUTest, ExitAndDetailRequests) {
  GroupExitPDU exit;
  exit.setGroupId(kTestGroup);
  exit.setAccountId(testId('a'));
  EXPECT_EQ(encoded(exit),
            WireBytes::header(0x1501, kTestSequence).str(kTestGroup).str(testId('a')).pdu());
  EXPECT_EQ(exit.getAccountId(), testId('a'));

  GroupExitPDU badIds;
  // The setters ignore ids that are not exactly 32 bytes, leaving both fields zero, so the request
  // goes out as 64 zero bytes.
  badIds.setGroupId("too short");
  std::string tooLong = testId('a');
  tooLong.push_back('x');
  badIds.setAccountId(tooLong);
  EXPECT_EQ(encoded(badIds), WireBytes::header(0x1501, kTestSequence).zeros(64).pdu());

  GroupDetailPDU detail;
  detail.setGroupId(kTestGroup);
  EXPECT_EQ(encoded(detail), WireBytes::header(0x1600, kTestSequence).str(kTestGroup).pdu());
  EXPECT_EQ(detail.getGroupId(), kTestGroup);
}

TEST(GroupPDUTest, CreateResponses) {
  GroupCreateRespPDU failed;  // ends after its first byte
  ASSERT_TRUE(failed.decode(WireBytes::header(0x80001500u, kTestSequence).u8(0).pdu()));
  EXPECT_EQ(failed.m_success, 0);
  // A failed create response reads no id, so the getter returns the untouched 32 zero bytes.
  EXPECT_EQ(failed.getGroupId(), std::string(32, '\0'));

  GroupCreateRespPDU ok;
  ASSERT_TRUE(ok.decode(
      WireBytes::header(0x80001500u, kTestSequence).u8(1).str(kTestGroup).str(kHash).pdu()));
  EXPECT_EQ(ok.getGroupId(), kTestGroup);
  EXPECT_EQ(ok.getGroupMemberHash(), kHash);
}

TEST(GroupPDUTest, ExitResponseAlwaysCarriesBothIdsAndEncodesItself) {
  auto bytes =
      WireBytes::header(0x80001501u, kTestSequence).u8(0).str(kTestGroup).str(testId('a')).pdu();
  GroupExitRespPDU in;
  ASSERT_TRUE(in.decode(bytes));
  EXPECT_EQ(in.m_success, 0);
  EXPECT_EQ(in.getGroupId(), kTestGroup);
  EXPECT_EQ(in.getAccountId(), testId('a'));

  GroupExitRespPDU out;
  out.setGroupId(kTestGroup);
  out.setAccountId(testId('a'));
  // Encoding from the setters, with m_success at its default 0, reproduces the bytes just decoded.
  EXPECT_EQ(encoded(out), bytes);
}

TEST(GroupPDUTest, DetailResponsesWithZeroAndTwoMembers) {
  GroupDetailRespPDU none;
  // Name length 6: two characters of three UTF-8 bytes each.
  ASSERT_TRUE(none.decode(WireBytes::header(0x80001600u, kTestSequence)
                              .str(kTestGroup)
                              .i16(6)
                              .str("二班")
                              .str(kHash)
                              .i16(0)
                              .pdu()));
  EXPECT_EQ(none.getGroupName(), "二班");
  // A zero member count reads no id bytes and gives an empty list.
  EXPECT_TRUE(none.getMemberAccountIds().empty());

  GroupDetailRespPDU two;
  ASSERT_TRUE(two.decode(WireBytes::header(0x80001600u, kTestSequence)
                             .str(kTestGroup)
                             .i16(6)
                             .str("二班")
                             .str(kHash)
                             .i16(2)
                             .str(kMembers[0])
                             .str(kMembers[1])
                             .pdu()));
  EXPECT_EQ(two.getGroupId(), kTestGroup);
  EXPECT_EQ(two.getGroupMemberHash(), kHash);
  EXPECT_EQ(two.getMemberAccountIds(), (std::vector<std::string>{kMembers[0], kMembers[1]}));
}

}  // namespace
}  // namespace ql
