/*
 * Checks the mapping of entries into records and of replies into results. The first test runs one
 * full entry under six open flags and two userType forms: closed entries keep only the four basic
 * fields, while open teachers (userType 2) get blanked class data and role flags from "1" or true.
 * Open non-teachers keep the class data. The second test covers an accepted list, an accepted
 * reply with no list and a refusal.
 */
#include "account/QuerySameAccountsTask.h"

#include <gtest/gtest.h>

#include "platform/Json.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

using Users = QuerySameAccountsTask::Users;

class QuerySameAccountsTaskTest : public test::Fixture {};

TEST_F(QuerySameAccountsTaskTest, EntriesMapByOpenFlagAndRole) {
  const Json base = {{"name", "N"},
                     {"username", "u"},
                     {"password", "p"},
                     {"headIcon", "/h.png"},
                     {"accountId", "A"},
                     {"schoolId", "S"},
                     {"id", "7"},
                     {"phone", "139"},
                     {"classId", "C1,C2"},
                     {"gradeId", "G"},
                     {"className", "一班"},
                     {"studentName", "小明"},
                     {"gradeNum", "3"},
                     {"schoolName", "学校"},
                     {"realRegionId", "430102"},
                     {"ss", "2"},
                     {"isClassChargeTeacher", "1"},
                     {"isNormalTeacher", true}};
  struct Case {
    // A null open value means the key is left out, which must read as not open.
    Json open;  // null: key missing
    Json userType;
    bool isOpen;
  };
  // The open values "1", true and "true" count as open, and "0", false or an absent key do not. A
  // userType of 2 makes a teacher, and 3 or "3" do not.
  const Case cases[] = {{"1", 3, true},  {true, "3", true}, {"true", 2, true},
                        {"0", 3, false}, {false, 3, false}, {nullptr, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.open.dump() + " " + c.userType.dump());
    Json entry = base;
    if (!c.open.is_null()) entry["isOpenUser"] = c.open;
    entry["userType"] = c.userType;
    auto u = QuerySameAccountsTask::userFromEntry(entry);
    EXPECT_EQ(u->name, "N");
    EXPECT_EQ(u->username, "u");
    EXPECT_EQ(u->password, "p");
    EXPECT_EQ(u->headIcon, "/h.png");
    EXPECT_EQ(u->isOpenUser(), c.isOpen);
    if (!c.isOpen) {
      // A closed entry must leave the full-record fields unset, not merely empty.
      EXPECT_FALSE(u->accountId || u->userId || u->classId || u->userType);
      continue;
    }
    EXPECT_EQ(u->accountId, "A");
    EXPECT_EQ(u->userId, "7");
    EXPECT_EQ(u->regionId, "430102");
    EXPECT_EQ(u->schoolSection, "2");
    EXPECT_EQ(u->userType, "2");
    EXPECT_EQ(u->isExpUser, "false");
    EXPECT_EQ(u->isZkUser, "false");
    EXPECT_EQ(u->isVerifyCodeLogin, "false");
    EXPECT_FALSE(u->isPmoUser);
    const bool teacher = c.userType == 2;
    EXPECT_EQ(u->isTeacher(), teacher);
    if (teacher) {
      EXPECT_EQ(u->classId, "");
      EXPECT_EQ(u->className, "");
      EXPECT_EQ(u->studentName, "");
      EXPECT_EQ(u->chargeClassId, "");
      EXPECT_EQ(u->gradeNum, "0");
      // "1" and true both become "true", and the absent isSchoolAdmin becomes "false".
      EXPECT_EQ(u->isClassChargeTeacher, "true");
      EXPECT_EQ(u->isNormalChargeTeacher, "true");
      EXPECT_EQ(u->isSchoolAdmin, "false");
    } else {
      EXPECT_EQ(u->classId, "C1,C2");
      EXPECT_EQ(u->studentName, "小明");
      EXPECT_EQ(u->gradeNum, "3");
      // Non-teachers never read role flags, so the flag stays unset even though the entry holds
      // it.
      EXPECT_FALSE(u->isClassChargeTeacher);
    }
  }
  // Missing "userType" and "ss".
  auto bare = QuerySameAccountsTask::userFromEntry({{"isOpenUser", "1"}});
  EXPECT_EQ(bare->ownerType, "");
  EXPECT_EQ(bare->schoolSection, "0");
}

TEST_F(QuerySameAccountsTaskTest, RepliesBecomeResults) {
  QuerySameAccountsTask task;
  auto ok = task.onResult(
      {{"success", "1"}, {"message", "m"}, {"users", {{{"name", "a"}}, {{"name", "b"}}}}});
  ASSERT_TRUE(ok && ok->isSuccess);
  // Users keep reply order, so the second entry is "b".
  auto users = std::any_cast<Users>(ok->obj);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[1]->name, "b");
  auto none = task.onResult({{"success", "1"}});
  EXPECT_TRUE(none->isSuccess);
  // An accepted reply without "users" still holds an empty Users list.
  EXPECT_TRUE(std::any_cast<Users>(none->obj).empty());
  auto refused = task.onResult({{"success", "0"}, {"message", "不行"}});
  EXPECT_FALSE(refused->isSuccess);
  EXPECT_EQ(refused->message, "不行");
}

}  // namespace
}  // namespace ql
