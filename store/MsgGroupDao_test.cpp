/*
 * Exercises MsgGroupDao against the store fixture. It checks that refreshes keep type and model,
 * that model changes leave name and hash alone where the item has none, and that class groups are
 * found through membership rows written by MsgGroupMemberDao. The group helper builds items with
 * optional name and hash so a test can send empty ones; member adds one membership and asserts it.
 */
#include "store/MsgGroupDao.h"

#include "store/MsgGroupMemberDao.h"
#include "store/StoreFixture.h"

namespace ql {

class MsgGroupDaoTest : public test::StoreFixture {
 protected:
  static MsgGroupItem group(const std::string& uuid, std::optional<std::string> name,
                            std::optional<std::string> hash, int32_t type, int32_t model = 0) {
    MsgGroupItem item;
    item.uuid = uuid;
    item.name = std::move(name);
    item.memberHash = std::move(hash);
    item.type = type;
    item.model = model;
    return item;
  }
  static void member(const std::string& groupId, const std::string& accountId) {
    ASSERT_TRUE(MsgGroupMemberDao::addOrModifyGroupMember({groupId, accountId}));
  }
};

TEST_F(MsgGroupDaoTest, RefreshingAGroupKeepsItsTypeAndModel) {
  ASSERT_TRUE(MsgGroupDao::addOrModifyGroup(group("g1", "一班", "h1", 1, 1)));
  // Type 0 and model 0 here are never written, because the update path binds only uuid, hash and
  // name; hence the 1 and 1 read back below.
  ASSERT_TRUE(MsgGroupDao::addOrModifyGroup(group("g1", "一班（新）", "h2", 0, 0)));
  auto stored = MsgGroupDao::getGroupById("g1");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->name, "一班（新）");
  EXPECT_EQ(stored->memberHash, "h2");
  EXPECT_EQ(stored->type, 1);
  EXPECT_EQ(stored->model, 1);
  // The same uuid means the second add updated the row instead of inserting one.
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Msg_group\""), 1);
  EXPECT_TRUE(MsgGroupDao::modifyGroupType(group("g1", std::nullopt, std::nullopt, 0)));
  EXPECT_EQ(MsgGroupDao::getGroupById("g1")->type, 0);
  EXPECT_TRUE(MsgGroupDao::hasGroupByMemberHash("h2"));
  EXPECT_EQ(MsgGroupDao::getGroupByMemberHash("h2")->uuid, "g1");
}

TEST_F(MsgGroupDaoTest, APartialModelChangeKeepsNameAndHash) {
  ASSERT_TRUE(MsgGroupDao::addOrModifyGroup(group("g1", "一班", "h1", 1)));
  // The item of a class-discussion notice carries only the uuid and the model.
  EXPECT_TRUE(MsgGroupDao::modifyGroupModel(group("g1", std::nullopt, std::nullopt, 0, 1)));
  auto stored = MsgGroupDao::getGroupById("g1");
  EXPECT_EQ(stored->model, 1);
  EXPECT_EQ(stored->name, "一班");
  EXPECT_EQ(stored->memberHash, "h1");
  // Name given, hash empty: the name changes and the hash stays h1.
  EXPECT_TRUE(MsgGroupDao::modifyGroupModel(group("g1", "一班改", std::nullopt, 0, 0)));
  EXPECT_EQ(MsgGroupDao::getGroupById("g1")->name, "一班改");
  EXPECT_EQ(fileCount("SELECT \"model\" FROM \"Msg_group\""), 0);

  // Unknown uuids give NO and insert nothing, as the count of one confirms.
  EXPECT_FALSE(MsgGroupDao::modifyGroupModel(group("nope", "x", "y", 0, 1)));
  EXPECT_FALSE(MsgGroupDao::modifyGroupType(group("nope", "x", "y", 1)));
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Msg_group\""), 1);
}

TEST_F(MsgGroupDaoTest, ClassGroupsAreFoundThroughMembership) {
  ASSERT_TRUE(MsgGroupDao::addOrModifyGroup(group("class", "一班", "h1", 1)));
  ASSERT_TRUE(MsgGroupDao::addOrModifyGroup(group("adhoc", "讨论", "h2", 0)));
  ASSERT_TRUE(MsgGroupDao::addOrModifyGroup(group("lonely", "二班", "h3", 1)));
  member("class", "me");
  // The repeated pair is deleted before it is inserted again, so me ends with two rows: class and
  // adhoc.
  member("class", "me");
  member("adhoc", "me");
  member("class", "other");
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Msg_group_member\" WHERE \"account_id\" = 'me'"), 2);
  // lonely is type 1 but me is not a member, and adhoc has me but is type 0, so only class
  // qualifies.
  auto groups = MsgGroupDao::getClassGroupsByAccountId("me");
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].uuid, "class");
  EXPECT_TRUE(MsgGroupDao::getClassGroupsByAccountId("nobody").empty());

  // A detail reply replaces the member set in one go.
  ASSERT_TRUE(MsgGroupMemberDao::removeGroupMemberByGroupId("class"));
  ASSERT_TRUE(MsgGroupMemberDao::addGroupMemberBatch({{"class", "x"}, {"class", "y"}}));
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Msg_group_member\" WHERE \"group_id\" = 'class'"), 2);
  // An empty batch and a blank account are both refused.
  EXPECT_FALSE(MsgGroupMemberDao::addGroupMemberBatch({}));
  EXPECT_FALSE(MsgGroupMemberDao::removeGroupMember("class", ""));
  // The members of class are now x and y, so me remains only in adhoc.
  EXPECT_EQ(MsgGroupMemberDao::getGroupIdsByAccountId("me"), std::vector<std::string>{"adhoc"});
}

}  // namespace ql
