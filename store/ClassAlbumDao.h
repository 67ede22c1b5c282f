#pragma once
// The class album's posts (also its upload queue), with their praises and comments. Deleting a
// post deletes the folders the album made for it below its author's upload folder.
#include <optional>
#include <string>
#include <vector>

#include "store/BaseDao.h"
#include "store/ClassAlbumItem.h"

namespace ql {

class ClassAlbumDao : public BaseDao {
 public:
  // Posts. Lists come newest first.
  // Replaces a stored post of the same uuid; its folders that the new post no longer names go.
  static bool addClassAlbumItem(const ClassAlbumItem& item);
  // `userId` is not used. Status 2 also moves the out time to now + 180 s.
  static bool updateStatus(const Text& userId, const Text& itemId, int32_t status);
  static std::optional<ClassAlbumItem> findById(const Text& uuid);
  static std::vector<ClassAlbumItem> findAllByClassId(const Text& classId);
  // Posts of the UTC day of `date`, bounds excluded.
  static std::vector<ClassAlbumItem> findByClassIdAndDate(const Text& classId,
                                                          std::optional<TimePoint> date);
  static std::vector<ClassAlbumItem> findAll(TimePoint date);
  // Posts before the UTC day of `date` that are on the server or local.
  static std::vector<ClassAlbumItem> findByClassIdAndBeginDate(const Text& classId,
                                                               std::optional<TimePoint> date);
  static bool deleteByUUId(const Text& uuid);
  // The class's rows only: no files, no praises, no comments.
  static bool clearAll(const Text& classId);
  static std::vector<ClassAlbumItem> loadSendList(const Text& userId);
  static std::vector<ClassAlbumItem> loadSendFailList(const Text& userId);
  // What a re-upload takes: the failed posts, and the posts still marked as sending whose out
  // time has passed at `now` (their upload never called back: the app ended, or it never
  // started). Newest first.
  static std::vector<ClassAlbumItem> loadResendList(const Text& userId, TimePoint now);

  // Praises: one per user and post.
  static bool addPraise(const PraiseItem& item);
  // Replaces all of the post's praises; NO (and nothing changes) for no id or an empty list.
  static bool addPraises(const Text& topId, const std::vector<PraiseItem>& items);
  static bool deletePraise(const Text& topId, const Text& replyUserId);
  static bool deletePraiseByTopId(const Text& topId);
  static std::vector<PraiseItem> findPraiseByTopId(const Text& topId);
  static std::vector<PraiseItem> findPraiseByReplyUserId(const Text& topId,
                                                         const Text& replyUserId);

  // Comments: added, replaced as a whole list, or one taken back by its uuid (a comment made
  // here that the server refused).
  static bool addComment(const CommentItem& item);
  static bool addComments(const Text& topId, const std::vector<CommentItem>& items);
  static bool deleteCommentByTopId(const Text& topId);
  static bool deleteComment(const Text& uuid);
  static std::vector<CommentItem> findCommentByTopId(const Text& topId);
  static std::vector<CommentItem> findCommentByReplyUserId(const Text& topId,
                                                           const Text& replyUserId);

 private:
  static std::vector<ClassAlbumItem> posts(const char* sql, const std::vector<Text>& texts,
                                           const std::vector<TimePoint>& times);
  static void deleteFolders(const Text& userId, const Text& pics, const Text& keepPics);
  static void insertPraise(const PraiseItem& item);
  static void insertComment(const CommentItem& item);
};

}  // namespace ql
