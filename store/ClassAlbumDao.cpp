/*
 * Keeps class album posts, their praises and their comments in three SQL tables, mapping rows to
 * items through fixed column lists that the inserts bind and the readers index in the same order.
 * Reads go through reading() and writes through writing(); the writes bracket their statements
 * with store().willChange() and store().commit() and report the commit result, at times combined
 * with a changed-row count. Replacing or deleting a post first uses deleteFolders to remove the
 * picture folders below the author's upload folder that the post no longer names. A post's out
 * time is computed here, not taken from the item: creation time plus 180 s on insert, or now plus
 * 180 s when the post is marked uploading.
 */
#include "store/ClassAlbumDao.h"

#include "foundation/DateUtils.h"
#include "foundation/FileUtil.h"
#include "foundation/StringUtils.h"
#include "foundation/Validators.h"
#include "platform/loop/MainLoop.h"

namespace ql {

namespace {

// The order here is the order kInsertPost binds in and the indices 0 to 11 that readPost reads, so
// a column added or moved must change all three together.
#define QL_POST_COLUMNS                                                          \
  "\"uuid\", \"class_id\", \"user_id\", \"user_name\", \"pics\", \"pics_tip\", " \
  "\"creation_time\", "                                                          \
  "\"out_time\", \"type\", \"status\", \"has_small_img\", \"has_big_img\""
// Shared by kInsertPraise, insertPraise's bind order and readPraise's indices 0 to 5.
#define QL_PRAISE_COLUMNS                                                               \
  "\"class_id\", \"top_id\", \"top_user_id\", \"reply_user_id\", \"reply_user_name\", " \
  "\"creation_time\""
// Shared by kInsertComment, insertComment's bind order and readComment's indices 0 to 7.
#define QL_COMMENT_COLUMNS                                                              \
  "\"uuid\", \"words\", \"class_id\", \"top_id\", \"top_user_id\", \"reply_user_id\", " \
  "\"reply_user_name\", \"creation_time\""
// Newest first; rows with equal creation_time come in descending Z_PK order, so the later-inserted
// one leads.
#define QL_NEWEST " ORDER BY \"creation_time\" DESC, \"Z_PK\" DESC"

constexpr const char* kInsertPost =
    "INSERT INTO \"Class_album\" (" QL_POST_COLUMNS ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?)";
constexpr const char* kFindPost =
    "SELECT " QL_POST_COLUMNS " FROM \"Class_album\" WHERE \"uuid\" = ? LIMIT 1";
constexpr const char* kDeletePost = "DELETE FROM \"Class_album\" WHERE \"uuid\" = ?";
// IS rather than = lets an absent id match a row whose uuid is NULL, and the subquery limits the
// update to a single row.
constexpr const char* kSetStatus =
    "UPDATE \"Class_album\" SET \"status\" = ? WHERE \"Z_PK\" = "
    "(SELECT \"Z_PK\" FROM \"Class_album\" WHERE \"uuid\" IS ? LIMIT 1)";
// Same row choice as kSetStatus; the three placeholders take status, out time and uuid in that
// order.
constexpr const char* kSetUploading =
    "UPDATE \"Class_album\" SET \"status\" = ?, \"out_time\" = ? WHERE \"Z_PK\" = "
    "(SELECT \"Z_PK\" FROM \"Class_album\" WHERE \"uuid\" IS ? LIMIT 1)";
constexpr const char* kByClass =
    "SELECT " QL_POST_COLUMNS " FROM \"Class_album\" WHERE \"class_id\" = ?" QL_NEWEST;
// Both bounds are strict, so a post created exactly at the day's begin or end time is left out.
constexpr const char* kByClassAndDay = "SELECT " QL_POST_COLUMNS
                                       " FROM \"Class_album\" WHERE \"class_id\" = ? AND "
                                       "\"creation_time\" > ? AND \"creation_time\" < ?" QL_NEWEST;
constexpr const char* kByDay = "SELECT " QL_POST_COLUMNS
                               " FROM \"Class_album\" WHERE \"creation_time\" > ? AND "
                               "\"creation_time\" < ?" QL_NEWEST;
// Only statuses 0 and 1, strictly before the given begin time; status 2 and 4 posts never appear
// here.
constexpr const char* kByClassBefore = "SELECT " QL_POST_COLUMNS
                                       " FROM \"Class_album\" WHERE \"class_id\" = ? AND "
                                       "\"creation_time\" < ? AND \"status\" IN (0, 1)" QL_NEWEST;
constexpr const char* kClearClass = "DELETE FROM \"Class_album\" WHERE \"class_id\" = ?";
constexpr const char* kSendList = "SELECT " QL_POST_COLUMNS
                                  " FROM \"Class_album\" WHERE \"user_id\" IS ? AND "
                                  "\"status\" = 1" QL_NEWEST;
constexpr const char* kSendFailList = "SELECT " QL_POST_COLUMNS
                                      " FROM \"Class_album\" WHERE \"user_id\" IS ? AND "
                                      "\"status\" = 4" QL_NEWEST;
// Status 4 posts, plus status 2 posts whose out_time is at or before the bound time: a post marked
// uploading at t has out_time t + 180 s, so it is listed from t + 180 s on, not at t + 179 s.
constexpr const char* kResendList =
    "SELECT " QL_POST_COLUMNS
    " FROM \"Class_album\" WHERE \"user_id\" IS ? AND (\"status\" = 4 OR "
    "(\"status\" = 2 AND \"out_time\" <= ?))" QL_NEWEST;

constexpr const char* kInsertPraise =
    "INSERT INTO \"Praise\" (" QL_PRAISE_COLUMNS ") VALUES (?,?,?,?,?,?)";
// Removes at most one praise of this user on this post; addPraise runs it before inserting to keep
// one praise per user and post, and deletePraise reports its count.
constexpr const char* kDeleteOnePraise =
    "DELETE FROM \"Praise\" WHERE \"Z_PK\" = (SELECT \"Z_PK\" FROM \"Praise\" WHERE "
    "\"reply_user_id\" IS ? AND \"top_id\" IS ? LIMIT 1)";
// With = an absent topId matches no row, since NULL = NULL is not true in SQL; the IS queries
// below do match NULL columns.
constexpr const char* kDeletePraises = "DELETE FROM \"Praise\" WHERE \"top_id\" = ?";
constexpr const char* kPraisesOfPost =
    "SELECT " QL_PRAISE_COLUMNS " FROM \"Praise\" WHERE \"top_id\" IS ?" QL_NEWEST;
constexpr const char* kPraisesOfUser = "SELECT " QL_PRAISE_COLUMNS
                                       " FROM \"Praise\" WHERE \"top_id\" IS ? AND "
                                       "\"reply_user_id\" IS ?" QL_NEWEST;

constexpr const char* kInsertComment =
    "INSERT INTO \"Comment\" (" QL_COMMENT_COLUMNS ") VALUES (?,?,?,?,?,?,?,?)";
constexpr const char* kDeleteComments = "DELETE FROM \"Comment\" WHERE \"top_id\" = ?";
constexpr const char* kDeleteComment = "DELETE FROM \"Comment\" WHERE \"uuid\" = ?";
constexpr const char* kCommentsOfPost =
    "SELECT " QL_COMMENT_COLUMNS " FROM \"Comment\" WHERE \"top_id\" IS ?" QL_NEWEST;
constexpr const char* kCommentsOfUser = "SELECT " QL_COMMENT_COLUMNS
                                        " FROM \"Comment\" WHERE \"top_id\" IS ? AND "
                                        "\"reply_user_id\" IS ?" QL_NEWEST;

#undef QL_POST_COLUMNS
#undef QL_PRAISE_COLUMNS
#undef QL_COMMENT_COLUMNS
#undef QL_NEWEST

// Both the insert path and updateStatus add this window to get a post's out time, which
// kResendList compares against.
constexpr double kOutTimeSeconds = 180;

// The row holds no praise or comment list, so those fields of the item stay absent, as do any
// fields not read here.
ClassAlbumItem readPost(const BaseDao::Query& q) {
  ClassAlbumItem item;
  item.uuid = q.text(0);
  item.classId = q.text(1);
  item.userId = q.text(2);
  item.userName = q.text(3);
  item.pics = q.text(4);
  item.picsTip = q.text(5);
  item.creationTime = q.time(6);
  item.outTime = q.time(7);
  item.type = q.int32(8);
  item.status = q.int32(9);
  item.hasLocalSmallImg = q.int32(10);
  item.hasLocalBigImg = q.int32(11);
  return item;
}

PraiseItem readPraise(const BaseDao::Query& q) {
  PraiseItem item;
  item.classId = q.text(0);
  item.topId = q.text(1);
  item.topUserId = q.text(2);
  item.replyUserId = q.text(3);
  item.replyUserName = q.text(4);
  item.creationTime = q.time(5);
  return item;
}

CommentItem readComment(const BaseDao::Query& q) {
  CommentItem item;
  item.uuid = q.text(0);
  item.words = q.text(1);
  item.classId = q.text(2);
  item.topId = q.text(3);
  item.topUserId = q.text(4);
  item.replyUserId = q.text(5);
  item.replyUserName = q.text(6);
  item.creationTime = q.time(7);
  return item;
}

// Every row of a praise or comment query, bound with `texts` in order, through its one mapper.
template <class Item>
std::vector<Item> rowsOf(const char* operation, const char* sql,
                         const std::vector<BaseDao::Text>& texts,
                         Item (*read)(const BaseDao::Query&)) {
  // The empty vector is the value given to reading() besides the body; texts are bound in order,
  // so they must match the query's placeholder order.
  return BaseDao::reading(operation, std::vector<Item>(), [&] {
    std::vector<Item> items;
    BaseDao::Query q(sql);
    for (const auto& text : texts) q.bind(text);
    while (q.next()) items.push_back(read(q));
    return items;
  });
}

// Splits on every comma and keeps empty pieces: "a,b" gives "a" and "b", "a,,b" gives three
// entries with an empty middle one, and an empty string gives one empty entry. Absent pics give no
// entries.
std::vector<std::string> splitPics(const std::optional<std::string>& pics) {
  std::vector<std::string> entries;
  if (!pics) return entries;
  size_t start = 0;
  for (;;) {
    size_t comma = pics->find(',', start);
    entries.push_back(pics->substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return entries;
}

// The folder holding a pics entry, when the album could have made it for this post alone:
// a plain relative path strictly below "<userId>/upload". Links and anything else give none.
std::optional<std::vector<std::string>> postFolder(const std::string& userId,
                                                   const std::string& entry) {
  // Four names are the minimum: user id, "upload", at least one folder and the file name. Popping
  // the file name turns "u1/upload/abc/x.jpg" into {u1, upload, abc}, while a file directly in the
  // upload folder has only three names and gives none.
  auto names = FileUtil::plainComponents(entry);
  if (!names || names->size() < 4) return std::nullopt;
  names->pop_back();
  if ((*names)[0] != userId || (*names)[1] != "upload") return std::nullopt;
  return names;
}

// Compares whole names, so {u1, upload, ab} is not a prefix of {u1, upload, abc, x.jpg}; equal
// vectors count as a match.
bool startsWith(const std::vector<std::string>& path, const std::vector<std::string>& folder) {
  if (path.size() < folder.size()) return false;
  return std::equal(folder.begin(), folder.end(), path.begin());
}

}  // namespace

// A blank user id deletes nothing. Kept entries keep their file names, so a folder survives
// whenever some kept file lies inside it, at any depth.
void ClassAlbumDao::deleteFolders(const Text& userId, const Text& pics, const Text& keepPics) {
  if (Validators::isEmpty(userId)) return;
  std::vector<std::vector<std::string>> keep;
  for (const auto& entry : splitPics(keepPics)) {
    if (auto names = FileUtil::plainComponents(entry)) keep.push_back(std::move(*names));
  }
  for (const auto& entry : splitPics(pics)) {
    auto folder = postFolder(*userId, entry);
    if (!folder) continue;
    bool stillNamed = false;
    // Example: with pics "u1/upload/A/A_small.jpg,u1/upload/A/B/B_small.jpg" and only the first
    // kept, folder {u1, upload, A} prefixes the kept path and stays, while {u1, upload, A, B} does
    // not and is deleted.
    for (const auto& kept : keep) stillNamed = stillNamed || startsWith(kept, *folder);
    if (stillNamed) continue;
    // Drops the user id and "upload", so {u1, upload, A, B} becomes "A/B" relative to
    // <documents>/<userId>/upload, with the documents folder passed as the root option.
    std::vector<std::string> below(folder->begin() + 2, folder->end());
    auto documents = FileUtil::documents();
    FileUtil::deleteConfinedPath(documents / *userId / "upload", StringUtils::compose(below, "/"),
                                 {.root = documents, .entry = FileUtil::Entry::Folder});
  }
}

// Replaces by deleting the old row and inserting anew rather than updating; a post with a blank
// uuid deletes nothing first, so each such insert adds a row. The old row's folders are checked
// against the new pics before the row goes.
bool ClassAlbumDao::addClassAlbumItem(const ClassAlbumItem& item) {
  return writing("addClassAlbumItem", false, [&] {
    if (!Validators::isEmpty(item.uuid)) {
      if (auto old = findById(item.uuid)) deleteFolders(old->userId, old->pics, item.pics);
    }
    std::optional<TimePoint> outTime;
    // item.outTime is never used; an absent creation time gives an absent out time.
    if (item.creationTime) outTime = DateUtils::addUTCTime(*item.creationTime, kOutTimeSeconds);
    store().willChange();
    if (!Validators::isEmpty(item.uuid)) Query(kDeletePost).bind(item.uuid).run();
    Query(kInsertPost)
        .bind(item.uuid)
        .bind(item.classId)
        .bind(item.userId)
        .bind(item.userName)
        .bind(item.pics)
        .bind(item.picsTip)
        .bind(item.creationTime)
        .bind(outTime)
        .bind(item.type)
        .bind(item.status)
        .bind(item.hasLocalSmallImg)
        .bind(item.hasLocalBigImg)
        .run();
    return store().commit();
  });
}

// Only status kUploading moves out_time, to the main loop's now plus 180 s; other statuses keep
// the out time already stored. Returns false for an unknown id, as no row changes.
bool ClassAlbumDao::updateStatus(const Text&, const Text& itemId, int32_t status) {
  return writing("updateStatus", false, [&] {
    store().willChange();
    int changed = 0;
    if (status == ClassAlbumItem::kUploading) {
      auto outTime = platform::MainLoop::main().now() +
                     std::chrono::seconds(static_cast<int>(kOutTimeSeconds));
      changed = Query(kSetUploading).bind(status).bind(outTime).bind(itemId).run();
    } else {
      changed = Query(kSetStatus).bind(status).bind(itemId).run();
    }
    return store().commit() && changed > 0;
  });
}

// Only an absent uuid skips the query; an empty string is still looked up, unlike the isEmpty
// checks elsewhere.
std::optional<ClassAlbumItem> ClassAlbumDao::findById(const Text& uuid) {
  if (!uuid) return std::nullopt;
  return reading("findById", std::optional<ClassAlbumItem>(),
                 [&]() -> std::optional<ClassAlbumItem> {
                   Query q(kFindPost);
                   q.bind(uuid);
                   if (!q.next()) return std::nullopt;
                   return readPost(q);
                 });
}

// Texts are bound before times, so each post query must put its text placeholders before its time
// placeholders; kResendList, for example, binds user_id and then out_time.
std::vector<ClassAlbumItem> ClassAlbumDao::posts(const char* sql, const std::vector<Text>& texts,
                                                 const std::vector<TimePoint>& times) {
  return reading("album posts", std::vector<ClassAlbumItem>(), [&] {
    std::vector<ClassAlbumItem> items;
    Query q(sql);
    for (const auto& text : texts) q.bind(text);
    for (const auto& time : times) q.bind(time);
    while (q.next()) items.push_back(readPost(q));
    return items;
  });
}

std::vector<ClassAlbumItem> ClassAlbumDao::findAllByClassId(const Text& classId) {
  if (!classId) return {};
  return posts(kByClass, {classId}, {});
}

std::vector<ClassAlbumItem> ClassAlbumDao::findByClassIdAndDate(const Text& classId,
                                                                std::optional<TimePoint> date) {
  // The day bounds come from DateUtils; with the strict comparisons of kByClassAndDay, rows at the
  // exact begin or end time are excluded.
  if (!classId || !date) return {};
  return posts(kByClassAndDay, {classId},
               {DateUtils::getBeginTimeByDate(*date), DateUtils::getEndTimeByDate(*date)});
}

// Unlike the other day queries, this one spans every class.
std::vector<ClassAlbumItem> ClassAlbumDao::findAll(TimePoint date) {
  return posts(kByDay, {},
               {DateUtils::getBeginTimeByDate(date), DateUtils::getEndTimeByDate(date)});
}

std::vector<ClassAlbumItem> ClassAlbumDao::findByClassIdAndBeginDate(
    const Text& classId, std::optional<TimePoint> date) {
  if (!classId || !date) return {};
  // Uses only the day's begin time, so the given day itself and later days are excluded.
  return posts(kByClassBefore, {classId}, {DateUtils::getBeginTimeByDate(*date)});
}

// A blank uuid or a missing post gives false without writing. The folders go before the row, and
// the post's praises and comments stay in their tables.
bool ClassAlbumDao::deleteByUUId(const Text& uuid) {
  if (Validators::isEmpty(uuid)) return false;
  return writing("deleteByUUId", false, [&] {
    auto post = findById(uuid);
    if (!post) return false;
    deleteFolders(post->userId, post->pics, std::nullopt);
    store().willChange();
    Query(kDeletePost).bind(uuid).run();
    return store().commit();
  });
}

// The class id is not checked; an absent one binds NULL, which = matches in no row.
bool ClassAlbumDao::clearAll(const Text& classId) {
  return writing("clearAll", false, [&] {
    store().willChange();
    Query(kClearClass).bind(classId).run();
    return store().commit();
  });
}

// Status 1 posts of this user; an absent user id matches posts whose user_id is NULL.
std::vector<ClassAlbumItem> ClassAlbumDao::loadSendList(const Text& userId) {
  return posts(kSendList, {userId}, {});
}

std::vector<ClassAlbumItem> ClassAlbumDao::loadSendFailList(const Text& userId) {
  return posts(kSendFailList, {userId}, {});
}

// The `now` argument is the only time bound; the method reads no clock itself.
std::vector<ClassAlbumItem> ClassAlbumDao::loadResendList(const Text& userId, TimePoint now) {
  return posts(kResendList, {userId}, {now});
}

// Opens no change of its own; callers run it between willChange() and commit() inside writing().
void ClassAlbumDao::insertPraise(const PraiseItem& item) {
  Query(kInsertPraise)
      .bind(item.classId)
      .bind(item.topId)
      .bind(item.topUserId)
      .bind(item.replyUserId)
      .bind(item.replyUserName)
      .bind(item.creationTime)
      .run();
}

void ClassAlbumDao::insertComment(const CommentItem& item) {
  Query(kInsertComment)
      .bind(item.uuid)
      .bind(item.words)
      .bind(item.classId)
      .bind(item.topId)
      .bind(item.topUserId)
      .bind(item.replyUserId)
      .bind(item.replyUserName)
      .bind(item.creationTime)
      .run();
}

// The earlier praise of the same user is removed only when topId is non-blank; with a blank topId
// the praise is inserted beside any others.
bool ClassAlbumDao::addPraise(const PraiseItem& item) {
  return writing("addPraise", false, [&] {
    store().willChange();
    if (!Validators::isEmpty(item.topId))
      Query(kDeleteOnePraise).bind(item.replyUserId).bind(item.topId).run();
    insertPraise(item);
    return store().commit();
  });
}

// Deletes every praise of the post and inserts the list in one commit; the item's own topId values
// are not compared with `topId`.
bool ClassAlbumDao::addPraises(const Text& topId, const std::vector<PraiseItem>& items) {
  if (Validators::isEmpty(topId) || items.empty()) return false;
  return writing("addPraises", false, [&] {
    store().willChange();
    Query(kDeletePraises).bind(topId).run();
    for (const auto& item : items) insertPraise(item);
    return store().commit();
  });
}

// True only when a row was removed, so a second call for the same user and post gives false.
bool ClassAlbumDao::deletePraise(const Text& topId, const Text& replyUserId) {
  if (Validators::isEmpty(topId)) return false;
  return writing("deletePraise", false, [&] {
    store().willChange();
    int changed = Query(kDeleteOnePraise).bind(replyUserId).bind(topId).run();
    return store().commit() && changed > 0;
  });
}

bool ClassAlbumDao::deletePraiseByTopId(const Text& topId) {
  if (Validators::isEmpty(topId)) return false;
  return writing("deletePraiseByTopId", false, [&] {
    store().willChange();
    Query(kDeletePraises).bind(topId).run();
    return store().commit();
  });
}

std::vector<PraiseItem> ClassAlbumDao::findPraiseByTopId(const Text& topId) {
  return rowsOf("findPraiseByTopId", kPraisesOfPost, {topId}, readPraise);
}

std::vector<PraiseItem> ClassAlbumDao::findPraiseByReplyUserId(const Text& topId,
                                                               const Text& replyUserId) {
  return rowsOf("findPraiseByReplyUserId", kPraisesOfUser, {topId, replyUserId}, readPraise);
}

// No duplicate check: the same comment added twice is stored twice.
bool ClassAlbumDao::addComment(const CommentItem& item) {
  return writing("addComment", false, [&] {
    store().willChange();
    insertComment(item);
    return store().commit();
  });
}

// The blank-id and empty-list checks run before writing(), so either one leaves the existing
// comments untouched.
bool ClassAlbumDao::addComments(const Text& topId, const std::vector<CommentItem>& items) {
  if (Validators::isEmpty(topId) || items.empty()) return false;
  return writing("addComments", false, [&] {
    store().willChange();
    Query(kDeleteComments).bind(topId).run();
    for (const auto& item : items) insertComment(item);
    return store().commit();
  });
}

bool ClassAlbumDao::deleteCommentByTopId(const Text& topId) {
  if (Validators::isEmpty(topId)) return false;
  return writing("deleteCommentByTopId", false, [&] {
    store().willChange();
    Query(kDeleteComments).bind(topId).run();
    return store().commit();
  });
}

// A blank uuid gives false without a write; otherwise the result is the commit's, whether or not a
// row matched.
bool ClassAlbumDao::deleteComment(const Text& uuid) {
  if (Validators::isEmpty(uuid)) return false;
  return writing("deleteComment", false, [&] {
    store().willChange();
    Query(kDeleteComment).bind(uuid).run();
    return store().commit();
  });
}

std::vector<CommentItem> ClassAlbumDao::findCommentByTopId(const Text& topId) {
  return rowsOf("findCommentByTopId", kCommentsOfPost, {topId}, readComment);
}

std::vector<CommentItem> ClassAlbumDao::findCommentByReplyUserId(const Text& topId,
                                                                 const Text& replyUserId) {
  return rowsOf("findCommentByReplyUserId", kCommentsOfUser, {topId, replyUserId}, readComment);
}

}  // namespace ql
