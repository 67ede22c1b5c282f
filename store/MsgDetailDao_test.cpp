/*
 * Runs MsgDetailDao against the database and documents folder of the store fixture. message()
 * builds items of the conversation "acc"/"peer" with a chosen uuid, time, type and content, and
 * addCounterRow stores a row with no account or peer that the tests expect to stay out of pages
 * and counts. pageAll walks the pages from the first, passing the oldest message shown as the
 * cursor, or with byTimeOnly just its time, and returns each page's uuids. The tests cover page
 * sizes, ties in receive time, the older page's query plan, replacing a uuid, read and send state,
 * and which files a conversation's deletion removes.
 */
#include "store/MsgDetailDao.h"

#include <set>

#include "store/StoreFixture.h"

namespace ql {

namespace fs = std::filesystem;

class MsgDetailDaoTest : public test::StoreFixture {
 protected:
  static MsgDetailItem message(const std::string& uuid, TimePoint when, int32_t type = 1,
                               const std::string& content = "hello") {
    MsgDetailItem item;
    item.uuid = uuid;
    item.accountId = "acc";
    item.fromAccountId = "peer";
    item.toType = 1;
    item.toId = "peer";
    item.msgType = type;
    item.content = content;
    item.receiveTime = when;
    return item;
  }
  // The contacts' daily counter: no account, no peer.
  static void addCounterRow() {
    MsgDetailItem counter;
    // Only uuid and num are set; account and peer stay unset.
    counter.uuid = "key.for.invite.control@2026-03-10@u1";
    counter.num = 3;
    ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(counter));
  }
  // Pages through the conversation with the oldest message shown as the cursor.
  static std::vector<std::vector<std::string>> pageAll(bool byTimeOnly = false) {
    std::vector<std::vector<std::string>> pages;
    auto page = MsgDetailDao::getMsgListByByAccountId("acc", "peer", std::nullopt);
    for (;;) {
      std::vector<std::string> ids;
      if (page.result()) {
        for (const auto& m : *page.result()) ids.push_back(*m.uuid);
      }
      pages.push_back(ids);
      // Stops when Page reports no more, or after 100 pages should the cursor fail to advance.
      if (!page.hasMore() || pages.size() > 100) break;
      // Pages run newest first, so the last item is the oldest shown and becomes the cursor.
      const auto& oldest = page.result()->back();
      page = byTimeOnly ? MsgDetailDao::getMsgListByByAccountId("acc", "peer", oldest.receiveTime)
                        : MsgDetailDao::getMsgListByByAccountId("acc", "peer", oldest);
    }
    return pages;
  }
};

TEST_F(MsgDetailDaoTest, PagesCoverTheConversationNewestFirst) {
  struct Case {
    int messages;
    std::vector<size_t> pageSizes;
  };
  // A page holds 20: 0 messages give one empty page, 21 give 20 and 1, 45 give 20, 20 and 5.
  for (const auto& c : std::vector<Case>{{0, {0}}, {20, {20}}, {21, {20, 1}}, {45, {20, 20, 5}}}) {
    // Each case starts from an empty table.
    ObjectStore::shared().database().exec("DELETE FROM \"Msg_detail\"");
    addCounterRow();
    for (int i = 0; i < c.messages; ++i) {
      ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(
          message("m" + std::to_string(100 + i), dayStart() + std::chrono::seconds(i))));
    }
    auto pages = pageAll();
    ASSERT_EQ(pages.size(), c.pageSizes.size()) << c.messages;
    // The newest, m(100 + messages - 1), comes first and each id after it counts down by one.
    int expected = c.messages - 1;
    for (size_t p = 0; p < pages.size(); ++p) {
      EXPECT_EQ(pages[p].size(), c.pageSizes[p]);
      for (const auto& id : pages[p]) EXPECT_EQ(id, "m" + std::to_string(100 + expected--));
    }
    // Reaching -1 means every message appeared exactly once and in order.
    EXPECT_EQ(expected, -1);
  }
  auto empty = MsgDetailDao::getMsgListByByAccountId("acc", "nobody", std::nullopt);
  EXPECT_FALSE(empty.result());
  EXPECT_FALSE(empty.hasMore());
  // A blank account yields no result.
  EXPECT_FALSE(MsgDetailDao::getMsgListByByAccountId(" ", "peer", std::nullopt).result());
}

TEST_F(MsgDetailDaoTest, MessagesSharingAReceiveTimeAcrossPagesEachAppearOnce) {
  // 60 messages on 4 instants: every page boundary falls inside a run of equal times.
  for (int i = 0; i < 60; ++i) {
    ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(
        message("m" + std::to_string(100 + i), dayStart() + std::chrono::seconds(i / 15))));
  }
  addCounterRow();
  std::multiset<std::string> seen;
  for (const auto& page : pageAll()) seen.insert(page.begin(), page.end());
  // Sixty in the multiset and sixty distinct: none lost, none repeated.
  EXPECT_EQ(seen.size(), 60u);
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 60u);
  // The time alone cannot tell the tied messages apart and loses some: why the cursor exists.
  size_t byTime = 0;
  for (const auto& page : pageAll(true)) byTime += page.size();
  // The first page holds the 15 messages of the last instant and 5 of the one before (m144 to
  // m140); asking only for times before that instant skips m139 to m130.
  EXPECT_LT(byTime, 60u);
}

TEST_F(MsgDetailDaoTest, TheOlderPageSearchesTheIndexWithoutSorting) {
  SQLite::Statement plan(ObjectStore::shared().database(),
                         std::string("EXPLAIN QUERY PLAN ") + MsgDetailDao::olderPageSql());
  std::string details;
  while (plan.executeStep()) details += plan.getColumn(3).getString() + "\n";
  // The index must serve the search and no temporary B-tree may appear, so the ORDER BY needs no
  // separate sort.
  EXPECT_NE(details.find("USING INDEX Msg_detail_conversation"), std::string::npos) << details;
  EXPECT_EQ(details.find("TEMP B-TREE"), std::string::npos) << details;
}

TEST_F(MsgDetailDaoTest, StoringAUuidTwiceKeepsOneRowWithTheFlagsAsStored) {
  auto first = message("m1", dayStart());
  first.isOut = true;
  ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(first));
  auto second = message("m1", dayStart(), 1, "edited");
  second.isOut = false;
  second.isReaded = true;
  ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(second));
  // fileCount reads the first column of the first row: here the count, below the stored flags.
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Msg_detail\" WHERE \"uuid\" = 'm1'"), 1);
  // The second store replaced the flags: 2 for incoming, 1 for read.
  EXPECT_EQ(fileCount("SELECT \"is_out\" FROM \"Msg_detail\""), 2);
  EXPECT_EQ(fileCount("SELECT \"is_readed\" FROM \"Msg_detail\""), 1);
  auto stored = MsgDetailDao::getMsgById("m1");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->content, "edited");
  EXPECT_FALSE(stored->isOut);
  EXPECT_EQ(stored->receiveTime, dayStart());
  first.uuid = "m2";
  ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(first));
  EXPECT_EQ(fileCount("SELECT \"is_out\" FROM \"Msg_detail\" WHERE \"uuid\" = 'm2'"), 1);
  EXPECT_TRUE(MsgDetailDao::getMsgById("m2")->isOut);
  // m1 and m2 share the time, so the higher uuid, m2, is the newest.
  EXPECT_EQ(MsgDetailDao::getLastMsgByAccountId("acc", "peer")->uuid, "m2");
}

TEST_F(MsgDetailDaoTest, MarkingAConversationReadLeavesVoiceMessagesUnread) {
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(
        MsgDetailDao::addOrModifyMsg(message("m" + std::to_string(i), dayStart(), i < 3 ? 1 : 3)));
  }
  addCounterRow();
  // The counter row belongs to no conversation and is not counted.
  EXPECT_EQ(MsgDetailDao::getUnreadNumByAccountId("acc", "peer"), 5);
  EXPECT_EQ(MsgDetailDao::clearUnreadNumByAccountId("acc", "peer"), 3);
  EXPECT_EQ(MsgDetailDao::getUnreadNumByAccountId("acc", "peer"), 2);
  // Three unread rows remain in the table: the two voice messages and the counter row.
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Msg_detail\" WHERE \"is_readed\" = 0"), 3);
  MsgDetailDao::clearUnreadNumById("m3", "acc");  // a voice clip played
  // Marking the played clip m3 leaves only m4 unread.
  EXPECT_EQ(MsgDetailDao::getUnreadNumByAccountId("acc", "peer"), 1);
}

TEST_F(MsgDetailDaoTest, SendStateAndContentChangesAnswerNoForUnknownIds) {
  ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(message("m1", dayStart())));
  auto edit = message("m1", dayStart(), 1, "replaced");
  EXPECT_TRUE(MsgDetailDao::updateMsgDetailContent(edit));
  EXPECT_TRUE(MsgDetailDao::modifySentStatus(1, "m1"));
  auto stored = MsgDetailDao::getMsgById("m1");
  EXPECT_EQ(stored->content, "replaced");
  EXPECT_EQ(stored->sentStatus, 1);
  // An unknown, a blank and a missing uuid each answer false for both changes.
  for (const std::optional<std::string>& id :
       {std::optional<std::string>("nope"), std::optional<std::string>(" "),
        std::optional<std::string>()}) {
    edit.uuid = id;
    EXPECT_FALSE(MsgDetailDao::updateMsgDetailContent(edit));
    EXPECT_FALSE(MsgDetailDao::modifySentStatus(2, id));
  }
  // The single row keeps the status 1 set above.
  EXPECT_EQ(fileCount("SELECT \"sent_status\" FROM \"Msg_detail\""), 1);
}

TEST_F(MsgDetailDaoTest, DeletingAConversationDeletesOnlyTheClientsOwnMediaFiles) {
  fs::path docs = documents();
  // A file beside the documents folder, which no deletion may reach.
  fs::path outside = docs.parent_path() / "sentinel.txt";
  writeFile(outside);
  writeFile(docs / "acc/chat/voice.amr");
  writeFile(docs / "acc/chat/pic_small.jpg");
  writeFile(docs / "acc/files/cover.jpg");
  writeFile(docs / "acc/chat/note.txt");
  writeFile(docs / "acc/chat/folder/inside.jpg");
  writeFile(docs / "other/chat/theirs.jpg");
  fs::create_directories(docs / "acc/chat");
  // escape is a folder link out of documents, and link.jpg a file link to the sentinel.
  fs::create_symlink(docs.parent_path(), docs / "acc/chat/escape");
  fs::create_symlink(outside, docs / "acc/chat/link.jpg");
  struct Row {
    int32_t type;
    std::string content;
  };
  // Only the first three rows name media the client owns; the rest are other message types, a
  // traversal, an absolute path, a folder, another account's file and paths through links.
  const std::vector<Row> rows = {
      {3, "acc/chat/voice.amr"},
      {2, "acc/chat/pic_small.jpg"},
      {4, "acc/files/cover.jpg"},
      {1, "acc/chat/note.txt"},
      {13, "acc/chat/note.txt"},
      {8, "acc/chat/note.txt"},
      {16, "acc/chat/note.txt"},
      {5, "acc/chat/note.txt"},
      {2, "acc/chat/../../other/chat/theirs.jpg"},
      {2, outside.string()},
      {2, "acc/chat/folder"},
      {2, "other/chat/theirs.jpg"},
      {2, "acc/chat/escape/sentinel.txt"},
      {2, "acc/chat/link.jpg"},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(
        message("m" + std::to_string(i), dayStart(), rows[i].type, rows[i].content)));
  }
  ASSERT_TRUE(MsgDetailDao::removeMsgByAccountId("acc", "peer", true));
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Msg_detail\""), 0);
  EXPECT_FALSE(fs::exists(docs / "acc/chat/voice.amr"));
  EXPECT_FALSE(fs::exists(docs / "acc/chat/pic_small.jpg"));
  EXPECT_FALSE(fs::exists(docs / "acc/files/cover.jpg"));
  // The link itself is removed while its target, checked below, stays.
  EXPECT_FALSE(fs::is_symlink(docs / "acc/chat/link.jpg"));  // the link itself goes
  EXPECT_TRUE(fs::exists(docs / "acc/chat/note.txt"));
  EXPECT_TRUE(fs::exists(docs / "acc/chat/folder/inside.jpg"));
  EXPECT_TRUE(fs::exists(docs / "other/chat/theirs.jpg"));
  EXPECT_TRUE(fs::exists(outside));
}

TEST_F(MsgDetailDaoTest, ClearingAConversationWithoutFilesFlagKeepsFiles) {
  writeFile(documents() / "acc/chat/voice.amr");
  ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(message("m1", dayStart(), 3, "acc/chat/voice.amr")));
  // Without the files flag the rows go but the clip stays.
  ASSERT_TRUE(MsgDetailDao::removeMsgByAccountId("acc", "peer", false));
  EXPECT_TRUE(fs::exists(documents() / "acc/chat/voice.amr"));
  // Clearing an empty conversation still answers true.
  EXPECT_TRUE(MsgDetailDao::clearMsgsByAccountId("acc", "peer"));  // empty: still YES
  ASSERT_TRUE(MsgDetailDao::addOrModifyMsg(message("m1", dayStart(), 3, "acc/chat/voice.amr")));
  EXPECT_TRUE(MsgDetailDao::clearMsgsByAccountId("acc", "peer"));
  // clearMsgsByAccountId deletes the voice clip together with its row.
  EXPECT_FALSE(fs::exists(documents() / "acc/chat/voice.amr"));
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Msg_detail\""), 0);
  // A blank peer is refused before anything is read or deleted.
  EXPECT_FALSE(MsgDetailDao::removeMsgByAccountId("acc", "", true));
}

}  // namespace ql
