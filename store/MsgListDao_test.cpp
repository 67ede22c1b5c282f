/*
 * Exercises MsgListDao over the store fixture. It checks the list order and the titles, summaries
 * and unread counts filled at read time, and summaryOf for each message kind. It also checks that
 * each conversation keeps one row, that touching sets the loop's time, and that clearing spares
 * class-group conversations and their files. Helpers write conversations for account acc with
 * equal modify and contact times, unread messages for acc, and groups.
 */
#include "store/MsgListDao.h"

#include "store/MsgDetailDao.h"
#include "store/MsgGroupDao.h"
#include "store/StoreFixture.h"
#include "store/UserDao.h"

namespace ql {

class MsgListDaoTest : public test::StoreFixture {
 protected:
  static void conversation(const std::string& toId, int32_t toType, TimePoint modified) {
    MsgListItem item;
    item.accountId = "acc";
    item.toId = toId;
    item.toType = toType;
    item.modifyTime = modified;
    item.contactModifyTime = modified;
    ASSERT_TRUE(MsgListDao::addOrModifyMsgList(item));
  }
  // Messages are unread unless read is passed; in the voice cases below, content holds the clip's
  // relative path.
  static void message(const std::string& uuid, const std::string& toId, int32_t type,
                      TimePoint when, const std::string& content = "hi", bool read = false) {
    MsgDetailItem item;
    item.uuid = uuid;
    item.accountId = "acc";
    item.toId = toId;
    item.msgType = type;
    item.content = content;
    item.receiveTime = when;
    item.isReaded = read;
    ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(item));
  }
  static void group(const std::string& uuid, const std::string& name, int32_t type) {
    MsgGroupItem item;
    item.uuid = uuid;
    item.name = name;
    item.type = type;
    ASSERT_TRUE(MsgGroupDao::addOrModifyGroup(item));
  }
};

TEST_F(MsgListDaoTest, TheListIsNewestFirstWithTitlesSummariesAndUnreadCounts) {
  UserItem person;
  person.accountId = "p1";
  person.name = "王老师";
  person.headIcon = "http://res/p1.jpg";
  ASSERT_TRUE(UserDao::addOrModifyUser(person));
  group("g1", "三年二班", 1);
  // Modify times of g1 +10 min, p1 +5, gone +1 and unknown +0 set the expected order g1, p1, gone,
  // unknown.
  conversation("p1", 1, dayStart() + std::chrono::minutes(5));
  conversation("g1", 2, dayStart() + std::chrono::minutes(10));
  conversation("unknown", 1, dayStart());
  conversation("gone", 2, dayStart() + std::chrono::minutes(1));
  // a is read while b and c are not, which gives p1 an unread count of 2. c, the latest, becomes
  // the summary.
  message("a", "p1", 1, dayStart(), "early", true);
  message("b", "p1", 3, dayStart() + std::chrono::seconds(1), "acc/chat/v.amr");
  message("c", "p1", 1, dayStart() + std::chrono::seconds(2), "你好 <img src='05'>");
  // d is g1's only message and is a voice clip, so g1 shows one unread and the voice label as its
  // summary.
  message("d", "g1", 3, dayStart(), "acc/chat/v2.amr");

  auto list = MsgListDao::getMsgListsByAccountId("acc");
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].toId, "g1");
  EXPECT_EQ(list[0].text1, "三年二班");
  EXPECT_EQ(list[0].groupType, 1);
  EXPECT_EQ(list[0].text2, "[语音]");
  EXPECT_EQ(list[0].unreadNum, 1);
  EXPECT_EQ(list[1].toId, "p1");
  EXPECT_EQ(list[1].text1, "王老师");
  EXPECT_EQ(list[1].headIcon, "http://res/p1.jpg");
  // Text summaries come back verbatim, markup included.
  EXPECT_EQ(list[1].text2, "你好 <img src='05'>");
  EXPECT_EQ(list[1].unreadNum, 2);  // the voice clip counts
  // gone is a group conversation with no stored group and no messages, so it has no title and an
  // empty summary.
  EXPECT_EQ(list[2].toId, "gone");
  EXPECT_FALSE(list[2].text1);
  EXPECT_EQ(list[2].text2, "");
  // There is no stored user for unknown, so it has no title.
  EXPECT_EQ(list[3].toId, "unknown");
  EXPECT_FALSE(list[3].text1);
  // A whitespace-only account gets no conversations.
  EXPECT_TRUE(MsgListDao::getMsgListsByAccountId(" ").empty());
}

TEST_F(MsgListDaoTest, SummaryByMessageKind) {
  // Kinds 6 and 99 are not handled and map to empty strings; kind 1 returns the content.
  const std::vector<std::pair<int32_t, std::string>> table = {{1, "text"},
                                                              {2, "[图片]"},
                                                              {3, "[语音]"},
                                                              {4, "[视频]"},
                                                              {5, "[文件]"},
                                                              {6, ""},
                                                              {8, "[教师节祝福]"},
                                                              {13, "[家庭作业]"},
                                                              {14, "[关闭班级讨论]"},
                                                              {15, "[开启班级讨论]"},
                                                              {16, "[新春祝福]"},
                                                              {99, ""}};
  for (const auto& [type, summary] : table) {
    MsgDetailItem item;
    item.msgType = type;
    item.content = "text";
    // Streaming type names the failing kind in the failure message.
    EXPECT_EQ(MsgListDao::summaryOf(item), summary) << type;
  }
  EXPECT_EQ(MsgListDao::summaryOf(std::nullopt), "");
}

TEST_F(MsgListDaoTest, RewritingAConversationKeepsOneRowAndTouchingSetsNow) {
  conversation("p1", 1, dayStart());
  // The second write replaces the first, leaving one row.
  conversation("p1", 1, dayStart() + std::chrono::hours(1));
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Msg_list\""), 1);
  MsgListItem key;
  key.accountId = "acc";
  key.toId = "p1";
  EXPECT_TRUE(MsgListDao::updateMsgListModifyTime(key));
  // Touching sets the fixture loop's current time, not a time taken from the item.
  EXPECT_EQ(MsgListDao::getMsgListsByAccountId("acc")[0].modifyTime, loop().now());
  key.toId = "p2";
  // p2 has no row, so the result is NO.
  EXPECT_FALSE(MsgListDao::updateMsgListModifyTime(key));
  // Removing the row keeps the messages.
  message("m1", "p1", 1, dayStart());
  EXPECT_TRUE(MsgListDao::removeMsgListByAccountId("acc", "p1"));
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Msg_list\""), 0);
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Msg_detail\""), 1);
}

TEST_F(MsgListDaoTest, ClearingChatsKeepsOnlyClassGroupConversations) {
  group("class", "一班", 1);
  group("adhoc", "讨论组", 0);
  // class is a class group, adhoc an ad hoc one, missing has no group row, and p1 is one-to-one;
  // only class should survive.
  conversation("class", 2, dayStart());
  conversation("adhoc", 2, dayStart());
  conversation("missing", 2, dayStart());
  conversation("p1", 1, dayStart());
  writeFile(documents() / "acc/chat/p1.amr");
  writeFile(documents() / "acc/chat/class.amr");
  message("m1", "class", 3, dayStart(), "acc/chat/class.amr");
  message("m2", "adhoc", 1, dayStart());
  message("m3", "missing", 1, dayStart());
  message("m4", "p1", 3, dayStart(), "acc/chat/p1.amr");

  // True because every deletion committed.
  EXPECT_TRUE(MsgListDao::clearMsgByAccountId("acc"));
  // A blank account is refused.
  EXPECT_FALSE(MsgListDao::clearMsgByAccountId(""));
  auto list = MsgListDao::getMsgListsByAccountId("acc");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].toId, "class");
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Msg_detail\""), 1);
  // The remaining message is m1.
  EXPECT_EQ(fileCount("SELECT \"uuid\" = 'm1' FROM \"Msg_detail\""), 1);
  // The class clip stays, while the one-to-one chat's clip is removed with its message.
  EXPECT_TRUE(std::filesystem::exists(documents() / "acc/chat/class.amr"));
  EXPECT_FALSE(std::filesystem::exists(documents() / "acc/chat/p1.amr"));
}

}  // namespace ql
