/*
 * Exercises ClassAlbumDao against the store and documents folder that StoreFixture provides, with
 * the fixture's clock and day start giving fixed times. Posts are built by one helper that sets
 * fields the store should ignore or drop, and picture folders are written to disk the way the
 * album nests them. The cases check out-time derivation through status changes, strict UTC day
 * bounds, folder deletion that touches nothing outside the author's upload tree, replacement that
 * keeps still-named folders, and praise and comment lists that are replaced whole.
 */
#include "store/ClassAlbumDao.h"

#include "foundation/FileUtil.h"
#include "store/StoreFixture.h"

namespace ql {

namespace fs = std::filesystem;

class ClassAlbumDaoTest : public test::StoreFixture {
 protected:
  // Every post is in class "c1"; the default status kLocal is the status 1 that loadSendList
  // reads.
  static ClassAlbumItem post(const std::string& uuid, TimePoint created,
                             std::optional<std::string> pics = std::nullopt,
                             int32_t status = ClassAlbumItem::kLocal,
                             const std::string& userId = "u1") {
    ClassAlbumItem item;
    item.uuid = uuid;
    item.classId = "c1";
    item.userId = userId;
    item.userName = "张三";
    item.creationTime = created;
    item.type = 1;
    item.status = status;
    item.pics = std::move(pics);
    item.outTime = created + std::chrono::hours(99);  // ignored
    item.likeCount = 7;                               // not stored
    return item;
  }
  // Writes a post the way the album lays it out: one random folder per picture, each further
  // folder inside the previous one. Returns the pics text.
  static std::string layOutPost(const std::string& userId, int pictures) {
    fs::path relative = fs::path(userId) / "upload";
    std::string pics;
    for (int i = 0; i < pictures; ++i) {
      std::string name = FileUtil::getRandomString();
      relative /= name;
      fs::create_directories(documents() / relative);
      std::string file = (relative / (name + "_small.jpg")).string();
      writeFile(documents() / file);
      writeFile(documents() / relative / (name + ".jpg"));
      pics += (pics.empty() ? "" : ",") + file;
    }
    return pics;
  }
  // The folder holding the entry's file, which deleteFolders removes along with anything nested
  // inside it.
  static fs::path folderOf(const std::string& entry) { return (documents() / entry).parent_path(); }
  // "?" marks a post stored without a uuid.
  static std::vector<std::string> uuids(const std::vector<ClassAlbumItem>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item.uuid.value_or("?"));
    return out;
  }
};

TEST_F(ClassAlbumDaoTest, OutTimeOnInsertAndThroughTheStatusCycle) {
  // Created 1.75 s after day start; the expected out time below is 181 s past day start, while the
  // creation time comes back with its 750 ms.
  auto created = dayStart() + std::chrono::milliseconds(1'750);
  ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(post("p1", created)));
  auto stored = ClassAlbumDao::findById("p1");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->outTime, dayStart() + std::chrono::seconds(181));
  EXPECT_EQ(stored->creationTime, created);
  EXPECT_EQ(stored->likeCount, 0);
  EXPECT_EQ(uuids(ClassAlbumDao::loadSendList("u1")), std::vector<std::string>{"p1"});

  // Marking uploading sets the out time from the loop's clock, not from the creation time.
  EXPECT_TRUE(ClassAlbumDao::updateStatus(std::nullopt, "p1", ClassAlbumItem::kUploading));
  EXPECT_EQ(ClassAlbumDao::findById("p1")->outTime, loop().now() + std::chrono::seconds(180));
  advance(30);
  // Failing keeps the out time set 30 s earlier, hence now minus 30 s plus 180 s.
  EXPECT_TRUE(ClassAlbumDao::updateStatus("someone", "p1", ClassAlbumItem::kFailed));
  EXPECT_EQ(ClassAlbumDao::findById("p1")->outTime,
            loop().now() - std::chrono::seconds(30) + std::chrono::seconds(180));
  EXPECT_TRUE(ClassAlbumDao::loadSendList("u1").empty());
  EXPECT_EQ(uuids(ClassAlbumDao::loadSendFailList("u1")), std::vector<std::string>{"p1"});
  EXPECT_TRUE(ClassAlbumDao::loadSendFailList("u2").empty());
  EXPECT_TRUE(ClassAlbumDao::updateStatus(std::nullopt, "p1", ClassAlbumItem::kOnServer));
  EXPECT_TRUE(ClassAlbumDao::loadSendFailList("u1").empty());
  // An unknown id changes no row, so updateStatus reports false.
  EXPECT_FALSE(ClassAlbumDao::updateStatus(std::nullopt, "nope", 2));
  EXPECT_FALSE(ClassAlbumDao::findById("nope"));
}

TEST_F(ClassAlbumDaoTest, DayBoundsAreExcludedAndAMillisecondInsideIsIncluded) {
  using std::chrono::milliseconds;
  // The last millisecond of the day, the value that the day's end-time bound must equal for the
  // strict comparison to exclude "at-end".
  const auto dayEnd = dayStart() + milliseconds(86'399'999);
  ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(post("at-start", dayStart())));
  ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(post("after-start", dayStart() + milliseconds(1))));
  ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(post("before-end", dayEnd - milliseconds(1))));
  ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(post("at-end", dayEnd)));
  ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(
      post("day-before", dayStart() - milliseconds(1), std::nullopt, ClassAlbumItem::kOnServer)));
  ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(
      post("failed-before", dayStart() - milliseconds(2), std::nullopt, ClassAlbumItem::kFailed)));
  // Any time inside the UTC day selects that day; here it is 8 hours in.
  const auto eightUtc = dayStart() + std::chrono::hours(8);
  EXPECT_EQ(uuids(ClassAlbumDao::findByClassIdAndDate("c1", eightUtc)),
            (std::vector<std::string>{"before-end", "after-start"}));
  EXPECT_EQ(uuids(ClassAlbumDao::findAll(eightUtc)),
            (std::vector<std::string>{"before-end", "after-start"}));
  // Only "day-before" qualifies: "failed-before" is also before the day but has a failed status,
  // and posts of the day itself are excluded.
  EXPECT_EQ(uuids(ClassAlbumDao::findByClassIdAndBeginDate("c1", eightUtc)),
            (std::vector<std::string>{"day-before"}));
  EXPECT_EQ(ClassAlbumDao::findAllByClassId("c1").size(), 6u);
  EXPECT_TRUE(ClassAlbumDao::findAllByClassId(std::nullopt).empty());
  EXPECT_TRUE(ClassAlbumDao::findByClassIdAndDate("c1", std::nullopt).empty());
}

// Three nested folders for p1, and p2 in a separate folder directly below the same upload folder.
TEST_F(ClassAlbumDaoTest, DeletingAPostRemovesItsFoldersAndLeavesASiblingPost) {
  std::string pics = layOutPost("u1", 3);
  std::string sibling = layOutPost("u1", 1);
  ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(post("p1", dayStart(), pics)));
  ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(post("p2", dayStart(), sibling)));
  const fs::path first = folderOf(pics.substr(0, pics.find(',')));
  ASSERT_TRUE(fs::exists(first));
  EXPECT_TRUE(ClassAlbumDao::deleteByUUId("p1"));
  // Removing p1's first folder takes its nested folders with it.
  EXPECT_FALSE(fs::exists(first));
  EXPECT_TRUE(fs::exists(documents() / sibling));
  EXPECT_TRUE(fs::exists(documents() / "u1/upload"));
  EXPECT_FALSE(ClassAlbumDao::findById("p1"));
  // The row is gone, so a second delete gives false; a blank id gives false as well.
  EXPECT_FALSE(ClassAlbumDao::deleteByUUId("p1"));
  EXPECT_FALSE(ClassAlbumDao::deleteByUUId(" "));
}

// Files that must survive: one outside the documents folder, one directly in u1's upload folder,
// another user's upload, a non-upload folder, and a target reached only through a link placed
// inside u1's upload folder.
TEST_F(ClassAlbumDaoTest, LinksAndHostileEntriesDeleteNothing) {
  fs::path sentinel = documents().parent_path() / "sentinel.txt";
  writeFile(sentinel);
  writeFile(documents() / "u1/upload/keep.jpg");
  writeFile(documents() / "u2/upload/abc/theirs.jpg");
  writeFile(documents() / "u1/chat/abc/x.jpg");
  writeFile(documents().parent_path() / "outside/sub/x.jpg");
  fs::create_symlink(documents().parent_path() / "outside", documents() / "u1/upload/escape");
  const std::vector<std::string> entries = {
      "http://res.example/upload/a/b.jpg",
      "u1/upload/keep.jpg",  // the upload folder itself
      "u1/upload/../../u2/upload/abc/theirs.jpg",
      sentinel.string(),
      "u2/upload/abc/theirs.jpg",  // another user's folder
      "u1/chat/abc/x.jpg",         // not an upload folder
      "u1//upload/abc/x.jpg",
      "u1/upload/escape/sub/x.jpg",  // through a link out of the documents folder
      "u1/upload/./abc/x.jpg",
  };
  // Each entry gets its own post, deleted at once, so the row deletion succeeds even when no
  // folder may go.
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string id = "p" + std::to_string(i);
    ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(post(id, dayStart(), entries[i])));
    EXPECT_TRUE(ClassAlbumDao::deleteByUUId(id)) << entries[i];
  }
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Class_album\""), 0);
  EXPECT_TRUE(fs::exists(sentinel));
  EXPECT_TRUE(fs::exists(documents().parent_path() / "outside/sub/x.jpg"));
  EXPECT_TRUE(fs::exists(documents() / "u1/upload/keep.jpg"));
  EXPECT_TRUE(fs::exists(documents() / "u2/upload/abc/theirs.jpg"));
  EXPECT_TRUE(fs::exists(documents() / "u1/chat/abc/x.jpg"));
}

TEST_F(ClassAlbumDaoTest, RestoringAPostKeepsTheFoldersItStillNames) {
  std::string pics = layOutPost("u1", 2);
  const std::string firstEntry = pics.substr(0, pics.find(','));
  const std::string secondEntry = pics.substr(pics.find(',') + 1);
  ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(post("p1", dayStart(), pics)));
  // The same post again (an upload finished): every folder is still named.
  ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(post("p1", dayStart(), pics, 0)));
  EXPECT_TRUE(fs::exists(documents() / firstEntry));
  EXPECT_TRUE(fs::exists(documents() / secondEntry));
  // Now only the first picture stays: the second picture's folder goes.
  ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(post("p1", dayStart(), firstEntry, 0)));
  EXPECT_TRUE(fs::exists(documents() / firstEntry));
  EXPECT_FALSE(fs::exists(folderOf(secondEntry)));
  // Three adds under one uuid leave a single row.
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Class_album\""), 1);
  EXPECT_EQ(ClassAlbumDao::findById("p1")->status, 0);
}

// The post's row keeps no praise or comment list, so a stored post comes back with absent lists
// whatever it went in with (an empty one included): its lists are read from their own tables.
TEST_F(ClassAlbumDaoTest, APostComesBackWithoutListsAndItsTablesGiveThemPresent) {
  auto listed = post("p1", dayStart());
  listed.praiseArray.emplace();
  listed.commentArray.emplace(1, CommentItem{.topId = "p1", .words = "好"});
  ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(listed));
  ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(post("p2", dayStart())));
  for (const char* uuid : {"p1", "p2"}) {
    SCOPED_TRACE(uuid);
    auto back = ClassAlbumDao::findById(uuid);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->praiseArray);
    EXPECT_FALSE(back->commentArray);
  }
  // The comment inside commentArray was never written to the Comment table.
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Comment\""), 0);
  EXPECT_TRUE(ClassAlbumDao::findCommentByTopId("p1").empty());
}

TEST_F(ClassAlbumDaoTest, PraisesAndCommentsAreReplacedAsLists) {
  // Each praise is on post "p1" and differs by user and by creation second.
  auto praise = [](const std::string& user, int second) {
    PraiseItem item;
    item.topId = "p1";
    item.replyUserId = user;
    item.creationTime = dayStart() + std::chrono::seconds(second);
    return item;
  };
  auto comment = [](const std::string& words, int second) {
    CommentItem item;
    item.topId = "p1";
    item.replyUserId = "u1";
    item.words = words;
    item.creationTime = dayStart() + std::chrono::seconds(second);
    return item;
  };
  ASSERT_TRUE(ClassAlbumDao::addPraise(praise("a", 1)));
  // The second praise from "a" replaces the first, so three users give three rows.
  ASSERT_TRUE(ClassAlbumDao::addPraise(praise("a", 2)));
  ASSERT_TRUE(ClassAlbumDao::addPraise(praise("b", 3)));
  ASSERT_TRUE(ClassAlbumDao::addPraise(praise("c", 4)));
  EXPECT_EQ(ClassAlbumDao::findPraiseByTopId("p1").size(), 3u);
  // An empty list or an absent post id is refused, leaving the three praises in place.
  EXPECT_FALSE(ClassAlbumDao::addPraises("p1", {}));
  EXPECT_FALSE(ClassAlbumDao::addPraises(std::nullopt, {praise("x", 1)}));
  EXPECT_EQ(ClassAlbumDao::findPraiseByTopId("p1").size(), 3u);
  ASSERT_TRUE(ClassAlbumDao::addPraises("p1", {praise("x", 5), praise("y", 6)}));
  auto praises = ClassAlbumDao::findPraiseByTopId("p1");
  ASSERT_EQ(praises.size(), 2u);
  // "y" was created at 6 s and "x" at 5 s, so "y" leads.
  EXPECT_EQ(praises[0].replyUserId, "y");  // newest first
  EXPECT_TRUE(ClassAlbumDao::deletePraise("p1", "x"));
  EXPECT_FALSE(ClassAlbumDao::deletePraise("p1", "x"));
  EXPECT_EQ(ClassAlbumDao::findPraiseByReplyUserId("p1", "y").size(), 1u);

  ASSERT_TRUE(ClassAlbumDao::addComment(comment("一", 1)));
  // Identical comments are both stored, giving two rows.
  ASSERT_TRUE(ClassAlbumDao::addComment(comment("一", 1)));
  EXPECT_EQ(ClassAlbumDao::findCommentByTopId("p1").size(), 2u);
  EXPECT_FALSE(ClassAlbumDao::addComments("p1", {}));
  // Replacing the list leaves only the new comment.
  ASSERT_TRUE(ClassAlbumDao::addComments("p1", {comment("二", 2)}));
  auto comments = ClassAlbumDao::findCommentByReplyUserId("p1", "u1");
  ASSERT_EQ(comments.size(), 1u);
  EXPECT_EQ(comments[0].words, "二");
  // One comment taken back by its uuid; the others stay.
  auto taken = comment("三", 3);
  taken.uuid = "k1";
  ASSERT_TRUE(ClassAlbumDao::addComment(taken));
  EXPECT_FALSE(ClassAlbumDao::deleteComment(std::nullopt));
  EXPECT_TRUE(ClassAlbumDao::deleteComment("k1"));
  ASSERT_EQ(ClassAlbumDao::findCommentByTopId("p1").size(), 1u);
  EXPECT_EQ(ClassAlbumDao::findCommentByTopId("p1")[0].words, "二");
  // Deleting the post leaves them; the album deletes them itself.
  ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(post("p1", dayStart())));
  ASSERT_TRUE(ClassAlbumDao::deleteByUUId("p1"));
  EXPECT_EQ(fileCount("SELECT count(*) FROM \"Comment\""), 1);
  EXPECT_TRUE(ClassAlbumDao::deleteCommentByTopId("p1"));
  EXPECT_TRUE(ClassAlbumDao::deletePraiseByTopId("p1"));
  EXPECT_EQ(
      fileCount("SELECT count(*) FROM \"Comment\"") + fileCount("SELECT count(*) FROM \"Praise\""),
      0);
}

}  // namespace ql
