// Group requests against the peer's group table: create, add, exit, detail, and the member hash.
#include "msgclient/GroupRespPDUHandle.h"

#include <gtest/gtest.h>

#include "foundation/SecurityUtils.h"
#include "msgclient/ChatMng.h"
#include "msgclient/MsgClientFixture.h"
#include "store/MsgGroupDao.h"
#include "store/MsgGroupMemberDao.h"
#include "store/MsgListDao.h"

namespace ql {
namespace {

// Fixture for group tests, adding store lookups and notice counts to the message client fixture.
class GroupTest : public test::MsgClientTest {
 protected:
  // A 32-character id made of one repeated letter, the same length as kMe and kPeer.
  static std::string id(char c) { return std::string(32, c); }
  int members(const std::string& groupId) {
    // A separate read-only SQLite connection on the store's file, so the count shows only rows the
    // store has committed.
    SQLite::Database peek(ObjectStore::shared().path().string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(peek, "SELECT count(*) FROM Msg_group_member WHERE group_id = ?");
    q.bind(1, groupId);
    q.executeStep();
    return q.getColumn(0).getInt();
  }
  // How many notices of that name have been logged so far in this test.
  size_t count(const char* name) { return notices(name).size(); }
};

TEST(GroupMemberHashTest, SortsByByteValueThenDigests) {
  // Each case pairs input ids with the byte-sorted string they must digest to; "Z,a" holds because
  // 'Z' (0x5A) sorts before 'a' (0x61).
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"b1", "a1", "A1"}, "A1,a1,b1"},
      {{"A1", "a1", "b1"}, "A1,a1,b1"},
      {{"Z", "a"}, "Z,a"},
      {{"only"}, "only"},
  };
  for (const auto& [ids, joined] : cases) {
    EXPECT_EQ(groupMemberHash(ids), SecurityUtils::md5HexDigest(joined)) << joined;
  }
  // The client and the peer server must compute the same hash for the same members.
  EXPECT_EQ(groupMemberHash({"b", "a"}), peer::memberHash({"b", "a"}));
  // An MD5 hex digest is always 32 characters.
  EXPECT_EQ(groupMemberHash({"x"}).size(), 32u);
}

// A new group with two members, then an addition of one more through the same create request.
TEST_F(GroupTest, CreateNewThenAddMembers) {
  login();
  MsgGroupItem fresh;
  fresh.name = "兴趣组";
  // The last argument is the match id that comes back as key_retmatchid in the notice.
  ASSERT_TRUE(ChatMng::sendCreateGroup(fresh, {kMe, kPeer}, true, std::string("create")));
  ASSERT_TRUE(runUntil([&] { return count("GroupCreateRespPDU_NOTICE") == 1; }));
  auto created = notices("GroupCreateRespPDU_NOTICE")[0].payload;
  EXPECT_EQ(created.text("success"), "1");
  EXPECT_EQ(created.text("key_retmatchid"), "create");
  std::string groupId = *created.text("groupId");
  auto g = MsgGroupDao::getGroupById(groupId);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->name, "兴趣组");
  EXPECT_EQ(g->type, 0);
  // For a new group the hash is computed locally from the requested members.
  EXPECT_EQ(g->memberHash, groupMemberHash({kMe, kPeer}));
  EXPECT_EQ(members(groupId), 2);
  auto rows = MsgListDao::getMsgListsByAccountId(std::string(kMe));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].toType, 2);
  // The user cache is asked for the requested members in request order, joined with ",".
  EXPECT_EQ(cacheRequests.back(), std::string(kMe) + "," + kPeer);

  // Adding carries the new member only; the server's hash of the whole group is stored.
  MsgGroupItem existing = *g;
  ASSERT_TRUE(ChatMng::sendCreateGroup(existing, {id('c')}, false, groupId));
  ASSERT_TRUE(runUntil([&] { return count("GroupCreateRespPDU_NOTICE") == 2; }));
  EXPECT_EQ(notices("GroupCreateRespPDU_NOTICE")[1].payload.text("success"), "1");
  // The stored hash covers all three members, which is the server's value, not a hash of id('c')
  // alone.
  EXPECT_EQ(MsgGroupDao::getGroupById(groupId)->memberHash, groupMemberHash({kMe, kPeer, id('c')}));
  // Three rows: the two from the creation plus the added one.
  EXPECT_EQ(members(groupId), 3);
}

TEST_F(GroupTest, ExitSuccessAndFailure) {
  // The server holds the group with both members; the detail request below puts them in the local
  // store.
  peer::GroupDetail group{kGroup, "一班", peer::memberHash({kMe, kPeer}), {kMe, kPeer}};
  msgServer().chat().putGroup(group);
  login();
  ASSERT_TRUE(ChatMng::sendDetailGroup(kGroup, std::string(kGroup)));
  ASSERT_TRUE(runUntil([&] { return count("GroupDetailRespPDU_NOTICE") == 1; }));
  MsgListItem row;
  row.toId = kGroup;
  row.toType = 2;
  row.accountId = kMe;
  // The detail does not create a conversation row, so one is added by hand for the exit to remove.
  ASSERT_TRUE(MsgListDao::addOrModifyMsgList(row));

  // Forces the server's next exit answer to report failure.
  msgServer().chat().setGroupExitSuccess(0);
  ASSERT_TRUE(ChatMng::sendExitGroup(kGroup, kMe, std::string("exit")));
  ASSERT_TRUE(runUntil([&] { return count("GroupExitRespPDU_NOTICE") == 1; }));
  // A failure notice carries only the result and the match id.
  EXPECT_EQ(notices("GroupExitRespPDU_NOTICE")[0].payload.values,
            (Json{{"success", "0"}, {"key_retmatchid", "exit"}}));
  EXPECT_EQ(members(kGroup), 2);
  EXPECT_EQ(MsgListDao::getMsgListsByAccountId(std::string(kMe)).size(), 1u);

  // The server answers exits normally again.
  msgServer().chat().setGroupExitSuccess(std::nullopt);
  msgServer().chat().putGroup(group);  // the forced failure still took the member out there
  ASSERT_TRUE(ChatMng::sendExitGroup(kGroup, kMe, std::string("exit")));
  ASSERT_TRUE(runUntil([&] { return count("GroupExitRespPDU_NOTICE") == 2; }));
  EXPECT_EQ(notices("GroupExitRespPDU_NOTICE")[1].payload.text("success"), "1");
  // Two rows drop to one: only kMe's member row is removed.
  EXPECT_EQ(members(kGroup), 1);
  EXPECT_TRUE(MsgListDao::getMsgListsByAccountId(std::string(kMe)).empty());
  // Leaving removes the membership and the conversation, but the group row itself stays.
  EXPECT_TRUE(MsgGroupDao::hasGroupById(std::string(kGroup)));
}

// A locally stored group with type and model 1 and three members the server does not know.
TEST_F(GroupTest, DetailLeavesExactlyTheServersMembersAndKeepsTypeAndModel) {
  MsgGroupItem stored;
  stored.uuid = kGroup;
  stored.name = "旧名";
  stored.type = 1;
  stored.model = 1;
  ASSERT_TRUE(MsgGroupDao::addOrModifyGroup(stored));
  ASSERT_TRUE(MsgGroupMemberDao::addGroupMemberBatch(
      {{kGroup, id('o')}, {kGroup, id('p')}, {kGroup, id('q')}}));
  // The server lists kPeer before kMe.
  peer::GroupDetail group{kGroup, "一班", peer::memberHash({kMe, kPeer}), {kPeer, kMe}};
  msgServer().chat().putGroup(group);
  login();
  ASSERT_TRUE(ChatMng::sendDetailGroup(kGroup, std::string("d")));
  ASSERT_TRUE(runUntil([&] { return count("GroupDetailRespPDU_NOTICE") == 1; }));
  auto g = MsgGroupDao::getGroupById(std::string(kGroup));
  EXPECT_EQ(g->name, "一班");
  EXPECT_EQ(g->memberHash, group.memberHash);
  // Type and model survive the detail, which does not carry them.
  EXPECT_EQ(g->type, 1);
  EXPECT_EQ(g->model, 1);
  // Two rows, not five: the local-only members are gone.
  EXPECT_EQ(members(kGroup), 2);
  auto notice = notices("GroupDetailRespPDU_NOTICE")[0].payload;
  ASSERT_TRUE(notice.msgGroupItem);
  EXPECT_EQ(notice.msgGroupItem->memberAccountIds, (std::vector<std::string>{kPeer, kMe}));
}

}  // namespace
}  // namespace ql
