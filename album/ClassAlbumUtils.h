#pragma once
// The local files of a new album entry and the one routine that uploads an entry's files. The
// album's send and the portal's background job 0 (the re-upload of failed entries) both call
// `uploadClassAlbumFiles`; the album never reaches up to the portal for it. Main loop only.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Json.h"
#include "platform/ui/Image.h"
#include "store/ClassAlbumItem.h"

namespace ql {

class ClassAlbumUtils {
 public:
  // The outcome of writing a photo entry's files.
  struct Photos {
    enum class Status {
      Written,     // every big and small file is on disk
      NoPictures,  // an empty list: nothing written
      Failed,      // a file could not be written: nothing of this call is left behind
    };
    Status status = Status::NoPictures;
    std::string pics;                    // "pics": the small files' relative paths, joined by ","
    std::optional<std::string> picsTip;  // "picsTip": "%d,%d" of a single picture's small file
  };

  // Writes each picture as "<F>/<N>.jpg" (width at most 852, quality 0.3) and "<F>/<N>_small.jpg"
  // (quality 0.6: fitted into 480 x 480 for a single picture, else the centred 160 x 160
  // square), F growing from "<userId>/upload/<R1>" to "<R1 folder>/<R2>" and so on, all names
  // fresh 32-digit hex texts. Synchronous. Fails for a user id that is not one plain name.
  static Photos getClassAlbumPhotos(const std::string& userId,
                                    const std::vector<ui::ImagePtr>& images);
  // The recorder makes a new entry's video, so this export is not kept: an empty table.
  static Json getClassAlbumVideo(const Json& unused, const std::string& sourceUrl);

  using Completion = std::function<void(bool success, std::optional<Json> reply)>;
  // Uploads the entry's files in one request: for each path of `pics`, the picture there, then
  // for a photo entry its big picture ("_small.jpg" -> ".jpg"), for a video entry the ".mp4"
  // bytes. Only files inside "<userId>/upload" of the entry's own user are read (one leading
  // "/" allowed); others and unreadable files are left out. The completion gets the upload's
  // flag and reply unchanged, or (false, nothing) at once when nothing can be sent or the class
  // id is missing; setting the entry's status is the caller's. A second call for a uuid whose
  // upload is under way sends nothing: its completion gets the running upload's result when
  // that ends.
  static void uploadClassAlbumFiles(const ClassAlbumItem& entry, Completion completion);
  // The file a stored location of the entry names: only a regular file inside "<userId>/upload"
  // of the entry's own user, written as a plain relative path (one leading "/" allowed); none
  // for anything else. Every reader of an entry's local files goes through it.
  static std::optional<std::filesystem::path> confinedFile(const ClassAlbumItem& entry,
                                                           const std::string& path);
  // Whether this process has an upload of that uuid under way.
  static bool isUploading(const std::string& uuid);

  static constexpr int kBigWidth = 852;
  static constexpr double kBigQuality = 0.3;
  static constexpr int kSmallBox = 480;
  static constexpr int kSmallSquare = 160;
  static constexpr double kSmallQuality = 0.6;
};

}  // namespace ql
