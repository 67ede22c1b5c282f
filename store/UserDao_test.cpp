/*
 * Exercises UserDao against a real store file, checking results through the fixture's second
 * connection so only rows that reached the file count.
 */
#include "store/UserDao.h"

#include <algorithm>

#include "store/StoreFixture.h"

namespace ql {

class UserDaoTest : public test::StoreFixture {
 protected:
  // Fills fields the cache does not keep, a password among them, so the tests can check they never
  // reach the file.
  static UserItem user(const std::string& accountId, const std::string& name) {
    UserItem item;
    item.accountId = accountId;
    item.name = name;
    item.userId = "u" + accountId;
    item.ownerType = 3;
    item.phone = "13800000000";
    item.password = "secret";
    item.pinyin = "py";
    item.isInvited = true;
    return item;
  }
};

TEST_F(UserDaoTest, ABatchReplacesAndAdds) {
  ASSERT_TRUE(UserDao::addOrModifyUserBatch({user("A", "甲"), user("B", "乙")}));
  // A is replaced and C added, so the table holds A, B and C: three rows, not four.
  ASSERT_TRUE(UserDao::addOrModifyUserBatch({user("A", "甲二"), user("C", "丙")}));
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Tavu_user\""), 3);
  auto a = UserDao::getUserByAccountId("A");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name, "甲二");
  EXPECT_EQ(a->ownerType, 3);
  EXPECT_FALSE(a->phone);
  EXPECT_FALSE(a->password);
  EXPECT_FALSE(a->pinyin);
  EXPECT_FALSE(a->isInvited);
  EXPECT_FALSE(UserDao::addOrModifyUserBatch({}));
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Tavu_user\" WHERE \"ext_info\" = 'secret' OR "
                      "\"name\" = 'secret'"),
            0);
}

TEST_F(UserDaoTest, AWriteTheStoreRefusesIsReportedAndLeavesTheFileAsItWas) {
  ASSERT_TRUE(UserDao::addOrModifyUser(user("A", "甲")));
  // From here every commit rolls back; the main connection still reads A's old name afterwards, so
  // the refused writes left nothing behind.
  refuseCommits();
  EXPECT_FALSE(UserDao::addOrModifyUser(user("A", "甲二")));
  EXPECT_FALSE(UserDao::addOrModifyUserBatch({user("B", "乙"), user("C", "丙")}));
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Tavu_user\""), 1);
  EXPECT_EQ(UserDao::getUserByAccountId("A")->name, "甲");
  refuseCommits(false);
  EXPECT_TRUE(UserDao::addOrModifyUser(user("B", "乙")));
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Tavu_user\""), 2);
}

TEST_F(UserDaoTest, IdLookupsAnswerForCachedIdsOnly) {
  ASSERT_TRUE(UserDao::addOrModifyUser(user("A", "甲")));
  // An id with quotes checks that it survives the JSON list binding.
  ASSERT_TRUE(UserDao::addOrModifyUser(user("it's \"quoted\"", "引号")));
  auto ids = UserDao::getAccountIdsByAccountIds({"A", "X", "it's \"quoted\""});
  ASSERT_TRUE(ids);
  // Sorted first, since the lookup returns ids in no particular order.
  std::sort(ids->begin(), ids->end());
  EXPECT_EQ(*ids, (std::vector<std::string>{"A", "it's \"quoted\""}));
  EXPECT_FALSE(UserDao::getAccountIdsByAccountIds({}));
  EXPECT_TRUE(UserDao::getUsersByAccountIds({}).empty());
  EXPECT_EQ(UserDao::getUsersByAccountIds({"X", "A"}).size(), 1u);
  EXPECT_FALSE(UserDao::getUserByAccountId(" "));
}

}  // namespace ql
