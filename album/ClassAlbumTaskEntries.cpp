// The conversion of album reply entries into stored entries, shared by every reader.
#include <algorithm>

#include "album/ClassAlbumTask.h"
#include "chat/FaceFactory.h"
#include "foundation/DateUtils.h"
#include "foundation/StringUtils.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "store/ClassAlbumDao.h"

namespace ql {
namespace {

using Reader = ClassAlbumTask::Reader;

// Server text never names a local path: an entry's locations are built only from a web base,
// so the store never takes them for files of its own.
bool isWebBase(const std::string& base) {
  return base.starts_with("http://") || base.starts_with("https://");
}

// An id sent as text or as a number; none when missing, of another kind, or blank.
std::optional<std::string> idOf(const Json& object, const char* key) {
  // A number such as 777 becomes the text "777". An object, array or boolean id, or a text that
  // Validators::isEmpty calls blank, such as "  ", gives none, and convertEntry then skips the
  // entry.
  auto it = object.find(key);
  if (it == object.end() || !(it->is_string() || it->is_number())) return std::nullopt;
  std::string text = StringUtils::toString(*it);
  if (Validators::isEmpty(text)) return std::nullopt;
  return text;
}

// Parses the member's text as UTC in kTimeFormat. A missing member or a text in another layout
// gives none: convertEntry skips such an entry, and sortByTime puts such a praise or comment
// first.
AlbumTime timeOf(const Json& object, const char* key) {
  auto text = StringUtils::memberText(object, key);
  if (!text) return std::nullopt;
  return DateUtils::string2DateUTC(*text, ClassAlbumTask::kTimeFormat);
}

// Quotes first, so that the face markup written with double quotes is found as well.
std::optional<std::string> displayWords(std::optional<std::string> words) {
  // None stays none. The NextDay reader never calls this, so the words it stores keep the server's
  // double quotes and markup.
  if (!words) return words;
  std::replace(words->begin(), words->end(), '"', '\'');
  return FaceFactory::sharedFaceFactory().replaceFaceMsg(words);
}

// A list member: the array, or none when absent or not an array (which counts as empty).
const Json* listOf(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_array() ? &*it : nullptr;
}

template <typename T>
void sortByTime(std::vector<T>& items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const T& a, const T& b) { return a.creationTime < b.creationTime; });
}

// What a praise and a comment share: the entry they answer and who answered when.
template <typename T>
T replyOf(const Json& object, const std::string& topId, const std::optional<std::string>& topUserId,
          const ClassAlbumTask::ReplyContext& context) {
  T item;
  item.topId = topId;
  item.topUserId = topUserId;
  item.classId = context.classId;
  item.replyUserId = StringUtils::memberText(object, "userId");
  item.replyUserName = StringUtils::memberText(object, "name");
  item.creationTime = timeOf(object, "creationTime");
  return item;
}

// Steps 1-3 of the conversion: the record of an entry not known before.
ClassAlbumItem newRecord(const Json& entry, const std::string& id, AlbumTime created,
                         const ClassAlbumTask::ReplyContext& context) {
  // The record starts as kOnServer with the entry's own fields. An absent "picTip" leaves picsTip
  // none, which the store keeps as null.
  ClassAlbumItem item;
  item.uuid = id;
  item.classId = context.classId;
  item.userId = StringUtils::memberText(entry, "userId");
  item.userName = StringUtils::memberText(entry, "userName");
  item.type = StringUtils::memberInteger(entry, "type");
  item.ownerType = StringUtils::memberInteger(entry, "ownerType");
  item.status = ClassAlbumItem::kOnServer;
  item.picsTip = StringUtils::memberText(entry, "picTip");
  item.creationTime = created;
  // Type 1 takes the image base, and every other type takes the video base. The prefix joins the
  // base and day64, so base ".../a" with day64 "D1" gives ".../a/D1", and type 1 then keeps only
  // the "_small.jpg" names.
  const std::string& base = item.type == 1 ? context.imgUrl : context.videoUrl;
  if (isWebBase(base)) {
    item.pics = ClassAlbumTask::getFullPics(StringUtils::memberText(entry, "content"),
                                            base + "/" + context.day64, item.type);
  } else {
    QL_LOGD("album entry {}: the file base is not a web address, no locations kept", id);
    // This is an empty text, not none: the entry is still stored, only without locations.
    item.pics = "";
  }
  return item;
}

}  // namespace

std::vector<std::string> ClassAlbumTask::splitLocations(const std::optional<std::string>& text) {
  std::vector<std::string> parts;
  // None gives no part. Otherwise there is one more part than commas, so "" gives [""] and "a,,b"
  // gives ["a", "", "b"].
  if (!text) return parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text->find(',', start);
    parts.push_back(text->substr(start, comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

std::optional<std::string> ClassAlbumTask::getFullPics(const Text& content,
                                                       const std::string& prefix, int type) {
  if (!content) return std::nullopt;
  std::string out;
  for (const auto& name : splitLocations(content)) {
    // Type 1 keeps a name that contains "_small.jpg" anywhere, so "x_small.jpg.bak" is kept and
    // "a.jpg" is dropped. Other types keep every name, empty ones included, so an empty content
    // gives "P/".
    if (type == 1 && name.find(kSmallSuffix) == std::string::npos) continue;
    // The separator is written only after something has been written, so dropped names leave no
    // empty slots. A content made only of dropped names gives "", not none.
    if (!out.empty()) out += ',';
    out += prefix + "/" + name;
  }
  return out;
}

std::optional<ClassAlbumTask::Converted> ClassAlbumTask::convertEntry(const Json& entry,
                                                                      const ReplyContext& context,
                                                                      Reader reader,
                                                                      const KnownLookup& known) {
  if (!entry.is_object()) {
    QL_LOGD("album entry skipped: not an object");
    return std::nullopt;
  }
  auto id = idOf(entry, "id");
  if (!id) {
    QL_LOGD("album entry skipped: no id");
    return std::nullopt;
  }
  const AlbumTime created = timeOf(entry, "creationTime");
  if (!created) {
    QL_LOGD("album entry {} skipped: unreadable creation time", *id);
    return std::nullopt;
  }

  std::optional<ClassAlbumItem> held;
  // List consults the caller's table only when a lookup is given; convertRefreshReply passes none,
  // so there List treats every entry as new. DayRefresh ignores `known` and asks the store, and a
  // row with a blank uuid counts as not found.
  if (reader == Reader::List && known) {
    held = known(*id);
  } else if (reader == Reader::DayRefresh) {
    held = ClassAlbumDao::findById(*id);
    if (held && Validators::isEmpty(held->uuid)) held.reset();
  }
  Converted out;
  out.isNew = !held;
  ClassAlbumItem& item = out.item;
  // A held record keeps its stored fields (pics, status, picsTip). Only the reply's praises,
  // comments, counts and flags are laid over it below.
  item = held ? *held : newRecord(entry, *id, created, context);

  const auto topUserId = StringUtils::memberText(entry, "userId");
  // NextDay stores comment words exactly as the server sent them; the other two readers store the
  // displayable form.
  const bool display = reader != Reader::NextDay;
  std::vector<PraiseItem> praises;
  const Json* praiseList = listOf(entry, "praiseList");
  // Elements that are not objects are skipped and do not count. liked turns true when any praise
  // comes from the reader's user and is never cleared here, so a held record's earlier flag stays.
  for (const auto& p : praiseList ? *praiseList : Json::array()) {
    if (!p.is_object()) continue;
    auto praise = replyOf<PraiseItem>(p, *id, topUserId, context);
    if (praise.replyUserId == context.userId) item.liked = true;
    praises.push_back(std::move(praise));
  }
  std::vector<CommentItem> comments;
  const Json* commentList = listOf(entry, "commentList");
  for (const auto& k : commentList ? *commentList : Json::array()) {
    if (!k.is_object()) continue;
    auto comment = replyOf<CommentItem>(k, *id, topUserId, context);
    comment.uuid = StringUtils::memberText(k, "uuid");
    comment.words = StringUtils::memberText(k, "words");
    if (display) comment.words = displayWords(comment.words);
    if (comment.replyUserId == context.userId) item.commented = true;
    comments.push_back(std::move(comment));
  }
  // Reversing before the stable sort puts comments with equal times in reverse reply order. For
  // example, k1 and k2 at one time with k3 earlier become k3, k2, k1. List keeps reply order for
  // both praises and comments.
  if (reader != Reader::List) {
    std::reverse(comments.begin(), comments.end());
    sortByTime(praises);
    sortByTime(comments);
  }
  // The counts are the kept elements, not the length of the server's list: a list holding only
  // junk counts 0.
  item.likeCount = static_cast<int32_t>(praises.size());
  item.commentCount = static_cast<int32_t>(comments.size());

  // Only new records are added. A held record is not written back, so its stored row keeps its own
  // fields.
  if (out.isNew) ClassAlbumDao::addClassAlbumItem(item);
  // A present, empty list says the server holds none any more; an absent one says nothing.
  if (praiseList && praiseList->empty()) {
    ClassAlbumDao::deletePraiseByTopId(*id);
  } else if (!praises.empty()) {
    ClassAlbumDao::addPraises(*id, praises);
  }
  if (commentList && commentList->empty()) {
    ClassAlbumDao::deleteCommentByTopId(*id);
  } else if (!comments.empty()) {
    ClassAlbumDao::addComments(*id, comments);
  }
  // A list the reply left out is absent in memory as well: the row lays out without it.
  item.praiseArray.reset();
  item.commentArray.reset();
  if (praiseList) item.praiseArray = std::move(praises);
  if (commentList) item.commentArray = std::move(comments);
  return out;
}

std::vector<ClassAlbumTask::Converted> ClassAlbumTask::convertEntries(const Json& entries,
                                                                      const ReplyContext& context,
                                                                      Reader reader,
                                                                      const KnownLookup& known) {
  std::vector<Converted> out;
  if (!entries.is_array()) return out;
  for (const auto& entry : entries) {
    if (auto converted = convertEntry(entry, context, reader, known)) {
      out.push_back(std::move(*converted));
    }
  }
  return out;
}

std::vector<ClassAlbumTask::Converted> ClassAlbumTask::convertRefreshReply(
    const Json& reply, const std::string& classId, const std::string& userId, Reader reader) {
  // A missing imgUrl, videoUrl or day64 becomes "", which isWebBase rejects, so the entries get
  // empty locations. No KnownLookup is passed, so even the List reader converts every entry as new
  // here.
  if (!reply.is_object()) return {};
  const ReplyContext context{StringUtils::memberText(reply, "imgUrl").value_or(""),
                             StringUtils::memberText(reply, "videoUrl").value_or(""),
                             StringUtils::memberText(reply, "day64").value_or(""), classId, userId};
  auto photos = reply.find("newPhotos");
  return photos == reply.end() ? std::vector<Converted>{}
                               : convertEntries(*photos, context, reader);
}

std::vector<ClassAlbumTask::ListDay> ClassAlbumTask::convertListReply(const Json& reply,
                                                                      const std::string& classId,
                                                                      const std::string& userId,
                                                                      const KnownLookup& known) {
  std::vector<ListDay> out;
  const Json* days = reply.is_object() ? listOf(reply, "classPhotoArray") : nullptr;
  if (!days) return out;
  ReplyContext context{StringUtils::memberText(reply, "imgUrl").value_or(""),
                       StringUtils::memberText(reply, "videoUrl").value_or(""), "", classId,
                       userId};
  for (const auto& day : *days) {
    // A day that is not an object adds no ListDay, so the result can have fewer days than the
    // array. A day without "photo" still adds a ListDay with no entries.
    if (!day.is_object()) continue;
    // The bases are shared by all days, but day64 is rewritten before each day's entries are
    // converted, so each day's locations use that day's own day64.
    context.day64 = StringUtils::memberText(day, "day64").value_or("");
    auto photos = day.find("photo");
    out.push_back(ListDay{StringUtils::memberText(day, "day").value_or(""),
                          photos == day.end()
                              ? std::vector<Converted>{}
                              : convertEntries(*photos, context, Reader::List, known)});
  }
  return out;
}

}  // namespace ql
