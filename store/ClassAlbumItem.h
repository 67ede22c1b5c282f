#pragma once
// Class-album records: a post (photos or a video) that is also an entry of the upload queue,
// and the praises and comments on a post.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ql {

using AlbumTime = std::optional<std::chrono::system_clock::time_point>;

struct PraiseItem {
  std::optional<std::string> classId;
  std::optional<std::string> topId;      // the post's uuid
  std::optional<std::string> topUserId;  // the post's author
  std::optional<std::string> replyUserId;
  std::optional<std::string> replyUserName;
  AlbumTime creationTime;
};

struct CommentItem {
  std::optional<std::string> uuid;
  std::optional<std::string> classId;
  std::optional<std::string> topId;
  std::optional<std::string> topUserId;
  std::optional<std::string> replyUserId;  // the writer
  std::optional<std::string> replyUserName;
  std::optional<std::string> words;
  AlbumTime creationTime;
};

struct ClassAlbumItem {
  // Upload status codes.
  static constexpr int32_t kOnServer = 0;
  static constexpr int32_t kLocal = 1;
  static constexpr int32_t kUploading = 2;
  static constexpr int32_t kFailed = 4;

  std::optional<std::string> uuid;
  std::optional<std::string> userId;
  std::optional<std::string> classId;
  std::optional<std::string> userName;
  std::optional<std::string> content;  // not stored
  AlbumTime creationTime;
  int32_t type = 0;  // 1 photos, 2 video
  int32_t status = 0;
  int32_t ownerType = 0;  // not stored
  AlbumTime outTime;      // computed by the store, never taken from the item
  int32_t likeCount = 0;  // not stored, nor the five fields below
  int32_t commentCount = 0;
  bool liked = false;
  bool commented = false;
  // Comma-separated: paths relative to the documents folder for posts made here, links otherwise.
  std::optional<std::string> pics;
  std::optional<std::string> picsTip;  // "%d,%d" of a single photo
  int32_t hasLocalSmallImg = 0;
  int32_t hasLocalBigImg = 0;
  // Absent until a reply or the praise and comment tables filled them: the store keeps neither
  // with the post. An absent comment list lays out tighter than an empty one (the day page's row
  // height), so the two are kept apart.
  std::optional<std::vector<PraiseItem>> praiseArray;
  std::optional<std::vector<CommentItem>> commentArray;
};

}  // namespace ql
