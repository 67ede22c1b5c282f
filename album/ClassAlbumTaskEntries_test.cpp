/*
 * These tests check the conversion of album replies against a real store. Each test calls the
 * static converters, which write through ClassAlbumDao, and then reads the written rows back
 * through the fixture's second connection (peek) in insertion order. One test fetches a list reply
 * with classAlbumList and waits for it with settle before converting. Cases loop inside tests
 * under SCOPED_TRACE. Rows left by one pass stay for the next, so each pass removes or re-adds
 * what it depends on.
 */
#include <gtest/gtest.h>

#include "album/AlbumFixture.h"
#include "album/ClassAlbumTask.h"
#include "foundation/DateUtils.h"
#include "store/BaseDao.h"
#include "store/ClassAlbumDao.h"

namespace ql {
namespace {

using Reader = ClassAlbumTask::Reader;
using Strings = std::vector<std::string>;
using test::kDemoClass;
using test::kTeacherId;

// A stored entry row as the second connection reads it.
struct Row {
  std::string uuid, classId, userId, userName, pics, picsTip;
  double created = 0;
  int type = 0, status = 0;
};

// Parses with the same format and UTC rule as the converters, so expected times compare exactly
// with converted ones.
AlbumTime at(const std::string& text) {
  return DateUtils::string2DateUTC(text, ClassAlbumTask::kTimeFormat);
}

// A refresh reply with junk around two entries: "777" (numbers and texts swapped, a praise and a
// comment of the logged-in user, a praise without a readable time) and "known".
Json refreshReply() {
  // Six elements are rejected: two non-objects, one without an id, one with a blank id, one with
  // an object id, and one whose time has another layout. In "777", the unreadable "later" praise
  // time and the equal times of comments k1 and k2 drive the ordering cases. "known" gives the
  // DayRefresh lookup something to find.
  return Json::parse(R"({
    "success": "1", "imgUrl": "https://img.example/a", "videoUrl": "https://vid.example/v",
    "day64": "D1", "all": "2", "teacher": 1,
    "newPhotos": [
      "junk", 5, {"userId": "1", "creationTime": "2026-08-31 10:00:00.000"},
      {"id": "  ", "creationTime": "2026-08-31 10:00:00.000"},
      {"id": {"x": 1}, "creationTime": "2026-08-31 10:00:00.000"},
      {"id": "bad-time", "creationTime": "2026/08/31 10:00"},
      {"id": 777, "userId": 30002, "userName": "张伟", "type": "1", "ownerType": "3",
       "picTip": "160,120", "creationTime": "2026-08-31 10:00:00.000",
       "content": "a.jpg,a_small.jpg,b.jpg,b_small.jpg",
       "praiseList": [
         {"userId": "30003", "name": "陈静", "creationTime": "2026-08-31 12:00:00.000"},
         {"userId": 20001, "name": "王芳", "creationTime": "2026-08-31 11:00:00.000"},
         "junk",
         {"userId": "30009", "name": "某人", "creationTime": "later"}],
       "commentList": [
         {"uuid": "k1", "userId": "20001", "name": "王芳",
          "words": "say \"hi\" <img src='03'>", "creationTime": "2026-08-31 11:30:00.000"},
         {"uuid": "k2", "userId": "30003", "name": "陈静", "words": "<img src=\"03\">",
          "creationTime": "2026-08-31 11:30:00.000"},
         {"uuid": "k3", "userId": "30003", "name": "陈静", "words": "早",
          "creationTime": "2026-08-31 10:30:00.000"}]},
      {"id": "known", "userId": "20001", "userName": "王芳", "type": 2, "ownerType": 2,
       "creationTime": "2026-08-31 09:00:00.000", "content": "v.jpg,v.mp4",
       "praiseList": [{"userId": "30002", "name": "张伟", "creationTime": "2026-08-31 09:10:00.000"}]}
    ]})");
}

class ClassAlbumEntriesTest : public test::AlbumFixture {
 protected:
  std::optional<Row> row(const std::string& uuid) {
    // Reads through peek(), so it sees what the converters wrote to the store, not their in-memory
    // records.
    SQLite::Statement q(peek(),
                        "SELECT uuid, class_id, user_id, user_name, pics, pics_tip, creation_time, "
                        "type, status FROM Class_album WHERE uuid = ?");
    q.bind(1, uuid);
    if (!q.executeStep()) return std::nullopt;
    auto text = [&q](int i) {
      // SQL null becomes "<null>", so an absent picTip can be told apart from an empty text.
      return q.getColumn(i).isNull() ? "<null>" : q.getColumn(i).getString();
    };
    return Row{text(0),
               text(1),
               text(2),
               text(3),
               text(4),
               text(5),
               q.getColumn(6).getDouble(),
               q.getColumn(7).getInt(),
               q.getColumn(8).getInt()};
  }
  // Stored praises (by user) or comments (by uuid, and their words) in insertion order.
  Strings column(const char* sql, const std::string& topId) {
    SQLite::Statement q(peek(), sql);
    q.bind(1, topId);
    Strings out;
    while (q.executeStep()) out.push_back(q.getColumn(0).getString());
    return out;
  }
  Strings praisers(const std::string& topId) {
    return column("SELECT reply_user_id FROM Praise WHERE top_id = ? ORDER BY Z_PK", topId);
  }
  Strings commentIds(const std::string& topId) {
    return column("SELECT uuid FROM Comment WHERE top_id = ? ORDER BY Z_PK", topId);
  }
  Strings commentWords(const std::string& topId) {
    return column("SELECT words FROM Comment WHERE top_id = ? ORDER BY Z_PK", topId);
  }
  // A local entry of this device: its own picture paths and a failed upload.
  static ClassAlbumItem localEntry(const std::string& uuid) {
    // A kFailed status and local paths make it plain whether a reader kept the held record or
    // replaced it with a converted one.
    ClassAlbumItem item;
    item.uuid = uuid;
    item.classId = kDemoClass;
    item.userId = kTeacherId;
    item.userName = "王芳";
    item.type = 2;
    item.status = ClassAlbumItem::kFailed;
    item.pics = "/20001/upload/r.jpg,/20001/upload/r.mp4";
    item.creationTime = at("2026-08-31 09:00:00.000");
    return item;
  }
  static const ClassAlbumTask::Converted* find(const std::vector<ClassAlbumTask::Converted>& all,
                                               const std::string& uuid) {
    for (const auto& c : all) {
      if (c.item.uuid == uuid) return &c;
    }
    return nullptr;
  }
};

TEST_F(ClassAlbumEntriesTest, EachReaderOrdersTransformsAndStoresAsItsRulesSay) {
  struct Case {
    Reader reader;
    Strings praisers, comments;
    std::string k1Words, k2Words;
    bool knownIsNew;
  };
  // List keeps reply order. The other two readers put the praise without a readable time first,
  // sort the rest by time, and list the comments as k3, k2, k1. NextDay keeps the raw words, and
  // only DayRefresh finds "known" in the store.
  const Case cases[] = {
      {Reader::List,
       {"30003", "20001", "30009"},
       {"k1", "k2", "k3"},
       "say 'hi' [偷笑]",
       "[偷笑]",
       true},
      {Reader::DayRefresh,
       {"30009", "20001", "30003"},
       {"k3", "k2", "k1"},
       "say 'hi' [偷笑]",
       "[偷笑]",
       false},
      {Reader::NextDay,
       {"30009", "20001", "30003"},
       {"k3", "k2", "k1"},
       "say \"hi\" <img src='03'>",
       "<img src=\"03\">",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.reader));
    // Removing 777 makes it new in every pass. Re-adding the local "known" before each pass lets
    // DayRefresh find it even after the List pass stored a converted record under that uuid.
    ClassAlbumDao::deleteByUUId("777");
    ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(localEntry("known")));
    auto all =
        ClassAlbumTask::convertRefreshReply(refreshReply(), kDemoClass, kTeacherId, c.reader);
    ASSERT_EQ(all.size(), 2u);  // the junk is skipped

    const auto& e = all[0];
    EXPECT_TRUE(e.isNew);
    EXPECT_EQ(e.item.uuid, "777");
    EXPECT_EQ(e.item.ownerType, 3);
    EXPECT_EQ(e.item.likeCount, 3);
    EXPECT_EQ(e.item.commentCount, 3);
    // Both flags are set because the reply holds a praise and a comment by kTeacherId, the
    // reader's user.
    EXPECT_TRUE(e.item.liked);
    EXPECT_TRUE(e.item.commented);
    ASSERT_EQ(e.item.commentArray->size(), 3u);
    // A comment's topUserId is the entry's userId, which the reply gives as a number.
    EXPECT_EQ((*e.item.commentArray)[0].topUserId, "30002");
    auto r = row("777");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->classId, kDemoClass);
    EXPECT_EQ(r->userId, "30002");
    EXPECT_EQ(r->userName, "张伟");
    EXPECT_EQ(r->type, 1);
    EXPECT_EQ(r->status, 0);
    // Type 1 keeps only the two "_small.jpg" names, each placed under imgUrl + "/" + day64.
    EXPECT_EQ(r->pics, "https://img.example/a/D1/a_small.jpg,https://img.example/a/D1/b_small.jpg");
    EXPECT_EQ(r->picsTip, "160,120");
    EXPECT_EQ(r->created, BaseDao::toStoreTime(*at("2026-08-31 10:00:00.000")));
    EXPECT_EQ(praisers("777"), c.praisers);
    EXPECT_EQ(commentIds("777"), c.comments);
    Strings words = commentWords("777");
    // Words are looked up by each uuid's position in the expected order, because that order
    // differs per reader.
    auto k1 = std::find(c.comments.begin(), c.comments.end(), "k1") - c.comments.begin();
    auto k2 = std::find(c.comments.begin(), c.comments.end(), "k2") - c.comments.begin();
    EXPECT_EQ(words.at(k1), c.k1Words);
    EXPECT_EQ(words.at(k2), c.k2Words);

    // A known entry keeps its stored fields; its praises still come from the reply.
    const auto& known = all[1];
    EXPECT_EQ(known.isNew, c.knownIsNew);
    r = row("known");
    ASSERT_TRUE(r);
    // When the reader did not hold "known", its row is overwritten with web locations, kOnServer
    // and a null picTip. When DayRefresh held it, both the record in memory and the row keep the
    // local paths and kFailed.
    if (c.knownIsNew) {
      EXPECT_EQ(r->pics, "https://vid.example/v/D1/v.jpg,https://vid.example/v/D1/v.mp4");
      EXPECT_EQ(r->status, 0);
      EXPECT_EQ(r->picsTip, "<null>");
    } else {
      EXPECT_EQ(known.item.pics, "/20001/upload/r.jpg,/20001/upload/r.mp4");
      EXPECT_EQ(r->pics, "/20001/upload/r.jpg,/20001/upload/r.mp4");
      EXPECT_EQ(r->status, ClassAlbumItem::kFailed);
    }
    // Even a held record takes its count from the reply: one praise, by another user, so liked
    // stays false.
    EXPECT_EQ(known.item.likeCount, 1);
    EXPECT_FALSE(known.item.liked);
    EXPECT_EQ(praisers("known"), Strings{"30002"});
  }
}

TEST_F(ClassAlbumEntriesTest, TheListReaderTakesKnownEntriesFromTheScreensTable) {
  // The real list of the demo class, from the peer.
  test::Outcome o;
  // A real list request. The reply's bases are read back so that the expected locations need not
  // repeat them.
  std::make_shared<ClassAlbumTask>()->classAlbumList(kDemoClass, "2026-09-01 08:00:00", "true", 10,
                                                     into(o));
  settle(o);
  ASSERT_TRUE(o.reply);
  const std::string img = (*o.reply)["imgUrl"], video = (*o.reply)["videoUrl"];
  ClassAlbumItem held = localEntry("d0a1b2c3d4e5f60718293a4b5c6d7e02");
  // The lookup answers only for the held uuid, the way the root screen's table would.
  auto days = ClassAlbumTask::convertListReply(
      *o.reply, kDemoClass, kTeacherId, [&](const std::string& uuid) {
        return uuid == *held.uuid ? std::optional<ClassAlbumItem>(held) : std::nullopt;
      });
  // Days come in reply order, and the second entry of the first day is the held one.
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0].day, "2026-08-31");
  EXPECT_EQ(days[1].day, "2026-08-30");
  ASSERT_EQ(days[0].entries.size(), 2u);

  const auto& sports = days[0].entries[0];
  EXPECT_TRUE(sports.isNew);
  EXPECT_EQ(sports.item.pics,
            img + "/20260831/a31s1_small.jpg," + img + "/20260831/a31s2_small.jpg");
  EXPECT_FALSE(sports.item.liked);
  EXPECT_TRUE(sports.item.commented);
  EXPECT_EQ(praisers("d0a1b2c3d4e5f60718293a4b5c6d7e01"), (Strings{"30002", "30003"}));
  // The List reader makes words displayable: double quotes become single quotes and face markup is
  // replaced.
  EXPECT_EQ(commentWords("d0a1b2c3d4e5f60718293a4b5c6d7e01"),
            (Strings{"运动会真热闹 [偷笑]", "谢谢家长们的'支持'！"}));

  const auto& kept = days[0].entries[1];
  // The held record is used as it is, with its local paths, plus liked and the count from the
  // reply.
  EXPECT_FALSE(kept.isNew);
  EXPECT_TRUE(kept.item.liked);
  EXPECT_EQ(kept.item.likeCount, 1);
  EXPECT_EQ(kept.item.pics, held.pics);
  EXPECT_FALSE(row(*held.uuid));  // the screen's record is not stored again

  const auto& film = days[1].entries.at(0);
  EXPECT_EQ(row(*film.item.uuid)->pics,
            video + "/20260830/a30v1.jpg," + video + "/20260830/a30v1.mp4");
  // The reply's picTip text "(null)" is stored unchanged; only an absent picTip stores null.
  EXPECT_EQ(row(*film.item.uuid)->picsTip, "(null)");
  EXPECT_EQ(film.item.commentCount, 1);
}

TEST_F(ClassAlbumEntriesTest, APresentEmptyListClearsStoredRowsAndAnAbsentOneStaysAbsent) {
  struct Case {
    const char* name;
    std::optional<Json> list;  // none: the key is absent
    bool cleared;
    bool listed;  // the record in memory has (empty) lists, not absent ones
  };
  // Only a present, empty array clears stored rows. Absent and non-array values leave the lists
  // absent in memory, and junk elements give empty lists without clearing anything.
  const Case cases[] = {
      {"present and empty", Json::array(), true, true},
      {"absent", std::nullopt, false, false},
      {"not a list", Json("junk"), false, false},
      {"only junk elements", Json::array({1, "x"}), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The stored praise and comment are re-added each pass, because the previous case may have
    // cleared them.
    PraiseItem p;
    p.topId = "E1";
    p.replyUserId = "30002";
    CommentItem k;
    k.topId = "E1";
    k.uuid = "K1";
    ASSERT_TRUE(ClassAlbumDao::addPraises("E1", {p}));
    ASSERT_TRUE(ClassAlbumDao::addComments("E1", {k}));
    Json entry = {{"id", "E1"}, {"type", 1}, {"creationTime", "2026-08-31 10:00:00.000"}};
    if (c.list) {
      entry["praiseList"] = *c.list;
      entry["commentList"] = *c.list;
    }
    // Every reader follows the same list rule. Rows cleared by the first reader stay cleared for
    // the next.
    for (Reader reader : {Reader::List, Reader::DayRefresh, Reader::NextDay}) {
      auto converted = ClassAlbumTask::convertEntry(
          entry, {"http://i", "http://v", "D", kDemoClass, kTeacherId}, reader);
      ASSERT_TRUE(converted);
      EXPECT_EQ(converted->item.likeCount, 0);
      const auto& item = converted->item;
      EXPECT_EQ(item.praiseArray.has_value(), c.listed);
      EXPECT_EQ(item.commentArray.has_value(), c.listed);
      EXPECT_TRUE(item.praiseArray.value_or(std::vector<PraiseItem>{}).empty());
      EXPECT_TRUE(item.commentArray.value_or(std::vector<CommentItem>{}).empty());
      EXPECT_EQ(praisers("E1").empty(), c.cleared);
      EXPECT_EQ(commentIds("E1").empty(), c.cleared);
    }
  }
}

TEST_F(ClassAlbumEntriesTest, OnlyWebBasesGiveLocations) {
  struct Case {
    const char* base;
    std::string pics;
  };
  // Only http and https bases give locations. An empty base, paths and other schemes give an empty
  // list, both in memory and in the row.
  const Case cases[] = {
      {"http://h/img", "http://h/img/D/a_small.jpg"},
      {"https://h/img", "https://h/img/D/a_small.jpg"},
      {"", ""},
      {"/var/mobile", ""},
      {"../20001", ""},
      {"file:///etc", ""},
      {"ftp://h", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    // NextDay converts W as new each pass, so the row checked is the one this pass wrote.
    Json entry = {{"id", "W"},
                  {"type", 1},
                  {"content", "a.jpg,a_small.jpg"},
                  {"creationTime", "2026-08-31 10:00:00.000"}};
    auto converted = ClassAlbumTask::convertEntry(
        entry, {c.base, c.base, "D", kDemoClass, kTeacherId}, Reader::NextDay);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->item.pics, c.pics);
    EXPECT_EQ(row("W")->pics, c.pics);
  }
}

TEST_F(ClassAlbumEntriesTest, FileListRule) {
  struct Case {
    std::optional<std::string> content;
    int type;
    std::optional<std::string> pics;
  };
  // Empty content is one empty name, so type 2 gives "P/" but type 1 gives "". None stays none.
  // "_small.jpg" need only appear somewhere inside a name, and other types keep empty names.
  const Case cases[] = {
      {"a.jpg,a_small.jpg,b.jpg,b_small.jpg", 1, "P/a_small.jpg,P/b_small.jpg"},
      {"a.jpg,a_small.jpg,b.jpg,b_small.jpg", 2, "P/a.jpg,P/a_small.jpg,P/b.jpg,P/b_small.jpg"},
      {"v.jpg,v.mp4", 2, "P/v.jpg,P/v.mp4"},
      {"", 1, ""},
      {"", 2, "P/"},
      {std::nullopt, 1, std::nullopt},
      {std::nullopt, 2, std::nullopt},
      {"a.jpg,b.png", 1, ""},
      {"x_small.jpg.bak", 1, "P/x_small.jpg.bak"},
      {"a_small.jpg,,b", 3, "P/a_small.jpg,P/,P/b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content.value_or("<none>") + " type " + std::to_string(c.type));
    EXPECT_EQ(ClassAlbumTask::getFullPics(c.content, "P", c.type), c.pics);
  }
}

}  // namespace
}  // namespace ql
