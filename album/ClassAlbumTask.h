#pragma once
// The class album's only door to the application server: the album list of a class, the refresh
// of one day or of the next older day, the multipart upload of one entry's files, praise,
// comment and deletion. It keeps no state (make one per call); every operation reads the
// logged-in user at call time and completes exactly once, on the main loop, except that missing
// inputs and "no network" answer before the call returns.
//
// Beside the requests live the one conversion of album reply entries into stored entries and the
// one file-list rule, used by every reader of album replies.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseTask.h"
#include "foundation/HttpRequest.h"
#include "store/ClassAlbumItem.h"

namespace ql {

class ClassAlbumTask : public BaseTask {
 public:
  using Text = std::optional<std::string>;
  // (success, reply): see each operation.
  using Callback = HttpRequest::Completion;

  // The plain operations POST with their parameters in the query and no body. They complete
  // (true, reply) after a completed exchange whatever "success" says (callers test it with
  // `ServerReply::accepted`), (false, nothing) after a failed exchange or a reply that is not
  // JSON, the HTTP client's (false, {"error": ...}) without network, and (false, nothing) at
  // once when an input or the logged-in user is missing. A count below 1 is sent as 10.
  void classAlbumList(const Text& classId, const Text& beginTime, const Text& firstLoad, int num,
                      Callback callback);
  // ownerType: 0 all, 2 teachers, 3 parents, -1 the user's own. loadNextDay "true" asks for the
  // next older day before the cursor, "false" for older entries of the cursor's day.
  void getClassAlbum(const Text& cursor, const Text& classId, int num, int ownerType,
                     const Text& loadNextDay, Callback callback);
  // The same request praises and withdraws a praise: the server toggles it.
  void praise(const Text& topId, const Text& topUserId, const Text& classId,
              Callback completion = {});
  void comment(const Text& topId, const Text& topUserId, const Text& classId, const Text& words,
               Callback completion = {});
  // Deletes an entry on the server.
  void deleteClassPhoto(const Text& id, Callback callback);

  // One multipart request: file i travels as "fileItems" named fileNames[i] with the type
  // "image/jpeg" (pictures encoded at 0.5, bytes unchanged). Completes (true, reply) when the
  // integer value of "success" is not 0, (false, reply) otherwise, (false, nothing) after a
  // failed exchange, and (false, nothing) at once when the user, files, names (one per file),
  // class id or uuid is missing. An absent picTip is sent as "(null)", as the server keeps it.
  void uploadClassAlbum(std::vector<UploadFile> files, const std::vector<std::string>& fileNames,
                        const Text& classId, int type, const Text& uuid, const Text& picTip,
                        Callback callback);

  // --- album replies ---------------------------------------------------------------------

  // The three readers of album replies. They differ in how an entry already known is found,
  // in the order of praises and comments, and in whether comment words are made displayable.
  enum class Reader {
    List,        // the root screen's list: known entries come from the caller's own table
    DayRefresh,  // a day page's refresh: known entries come from the store
    NextDay,     // the pager's next older day: every entry is converted and stored anew
  };
  // Where the reply's files lie and whose view it is.
  struct ReplyContext {
    std::string imgUrl;    // "imgUrl" of the reply
    std::string videoUrl;  // "videoUrl" of the reply
    std::string day64;     // "day64" of the day object or of the refresh reply
    std::string classId;   // the reader's class
    std::string userId;    // the logged-in user's id
  };
  struct Converted {
    ClassAlbumItem item;  // with praises, comments, counts and flags from the reply
    bool isNew = false;   // not known before: converted and stored
  };
  // Finds a record the reader already holds, by uuid.
  using KnownLookup = std::function<std::optional<ClassAlbumItem>(const std::string& uuid)>;

  // Converts one entry object and stores what the reader's rules say. None for an entry that is
  // not an object, has no id or an unreadable creation time (a DEBUG line, nothing stored).
  // `known` serves the List reader; DayRefresh reads the store; NextDay looks nothing up.
  static std::optional<Converted> convertEntry(const Json& entry, const ReplyContext& context,
                                               Reader reader, const KnownLookup& known = {});
  // Every entry of an array ("photo" or "newPhotos"); a value that is not an array is empty.
  static std::vector<Converted> convertEntries(const Json& entries, const ReplyContext& context,
                                               Reader reader, const KnownLookup& known = {});
  // A refresh reply ("newPhotos" with the reply's bases and "day64").
  static std::vector<Converted> convertRefreshReply(const Json& reply, const std::string& classId,
                                                    const std::string& userId, Reader reader);
  // A list reply: each day object's "photo", in reply order, with the day's text.
  struct ListDay {
    std::string day;
    std::vector<Converted> entries;
  };
  static std::vector<ListDay> convertListReply(const Json& reply, const std::string& classId,
                                               const std::string& userId, const KnownLookup& known);

  // The file list of an entry: none without content; else each name of `content` split at ","
  // (an empty content is one empty name) that the type keeps (type 1: names containing
  // "_small.jpg"; any other type: every name) as prefix + "/" + name, joined with ",".
  static std::optional<std::string> getFullPics(const Text& content, const std::string& prefix,
                                                int type);
  // The platform's split of a comma-separated list: none gives no part, an empty text one
  // empty part.
  static std::vector<std::string> splitLocations(const Text& text);

  static constexpr const char* kListPath = "/api/classAlbumList.htm";
  static constexpr const char* kRefreshPath = "/api/refreshClassAlbum.htm";
  static constexpr const char* kUploadPath = "/api/uploadClassAlbum.htm";
  static constexpr const char* kPraisePath = "/api/praise.htm";
  static constexpr const char* kCommentPath = "/api/comment.htm";
  static constexpr const char* kDeletePath = "/extend/deleteClassPhoto.htm";
  static constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss.SSS";
  static constexpr const char* kSmallSuffix = "_small.jpg";
};

}  // namespace ql
