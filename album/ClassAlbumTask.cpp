#include "album/ClassAlbumTask.h"

#include <memory>
#include <utility>

#include "foundation/KeyUtils.h"
#include "foundation/SecurityUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

using Pairs = TavuApiHttpUrlString::QueryPairs;
using Text = ClassAlbumTask::Text;

// The account and user ids of the logged-in user, read at call time.
struct Caller {
  std::string accountId;
  std::string userId;
};

std::optional<Caller> caller() {
  auto user = LoginedUser::getLoginedUser();
  if (!user || !user->accountId) return std::nullopt;
  return Caller{*user->accountId, user->userId.value_or("")};
}

bool allPresent(std::initializer_list<const Text*> texts) {
  for (const Text* t : texts) {
    if (!*t) return false;
  }
  return true;
}

// A class id or a cursor of blanks names nothing the server could look up: missing as well.
bool allGiven(std::initializer_list<const Text*> texts) {
  for (const Text* t : texts) {
    if (Validators::isEmpty(*t)) return false;
  }
  return true;
}

// Missing inputs send nothing and answer at once, so a waiting screen can go on.
void refuse(const char* operation, const ClassAlbumTask::Callback& callback) {
  QL_LOGD("{}: missing input or no logged-in user, nothing sent", operation);
  if (callback) callback(false, std::nullopt);
}

ClassAlbumTask::Callback guarded(ClassAlbumTask::Callback callback) {
  return [callback = std::move(callback)](bool ok, std::optional<Json> reply) {
    if (callback) callback(ok, std::move(reply));
  };
}

// The five plain operations: every value percent-encoded on its own in the given order and
// "securyKey" last, computed over the same raw pairs. The signature is a checksum the server
// expects, not an authentication: anyone can compute it for any account id, so it is only as
// safe as the transport (base addresses may be https; TLS verification stays on).
void postSigned(const char* path, Pairs pairs, ClassAlbumTask::Callback callback) {
  HttpRequest::sharedHttpRequest().post(TavuApiHttpUrlString::signedUrl(path, std::move(pairs)),
                                        std::nullopt, guarded(std::move(callback)));
}

std::string count(int num) { return std::to_string(num < 1 ? 10 : num); }

}  // namespace

void ClassAlbumTask::classAlbumList(const Text& classId, const Text& beginTime,
                                    const Text& firstLoad, int num, Callback callback) {
  auto me = caller();
  if (!me || !allPresent({&beginTime, &firstLoad}) || !allGiven({&classId}))
    return refuse("classAlbumList", callback);
  postSigned(kListPath,
             {{"accountId", me->accountId},
              {"classId", *classId},
              {"firstLoad", *firstLoad},
              {"beginLoadTime", *beginTime},
              {"num", count(num)}},
             std::move(callback));
}

void ClassAlbumTask::getClassAlbum(const Text& cursor, const Text& classId, int num, int ownerType,
                                   const Text& loadNextDay, Callback callback) {
  auto me = caller();
  if (!me || !allPresent({&loadNextDay}) || !allGiven({&cursor, &classId}))
    return refuse("getClassAlbum", callback);
  postSigned(kRefreshPath,
             {{"accountId", me->accountId},
              {"classId", *classId},
              {"ownerType", std::to_string(ownerType)},
              {"lastRefreshTime", *cursor},
              {"loadNextDay", *loadNextDay},
              {"num", count(num)}},
             std::move(callback));
}

void ClassAlbumTask::praise(const Text& topId, const Text& topUserId, const Text& classId,
                            Callback completion) {
  auto me = caller();
  if (!me || !allPresent({&topId, &topUserId, &classId})) return refuse("praise", completion);
  postSigned(kPraisePath,
             {{"accountId", me->accountId},
              {"replyUserId", me->userId},
              {"topUserId", *topUserId},
              {"classId", *classId},
              {"topId", *topId}},
             std::move(completion));
}

void ClassAlbumTask::comment(const Text& topId, const Text& topUserId, const Text& classId,
                             const Text& words, Callback completion) {
  auto me = caller();
  if (!me || !allPresent({&topId, &topUserId, &classId, &words})) {
    return refuse("comment", completion);
  }
  postSigned(kCommentPath,
             {{"accountId", me->accountId},
              {"replyUserId", me->userId},
              {"topUserId", *topUserId},
              {"classId", *classId},
              {"topId", *topId},
              {"words", *words}},
             std::move(completion));
}

void ClassAlbumTask::deleteClassPhoto(const Text& id, Callback callback) {
  auto me = caller();
  if (!me || !id) return refuse("deleteClassPhoto", callback);
  postSigned(kDeletePath, {{"accountId", me->accountId}, {"id", *id}}, std::move(callback));
}

void ClassAlbumTask::uploadClassAlbum(std::vector<UploadFile> files,
                                      const std::vector<std::string>& fileNames,
                                      const Text& classId, int type, const Text& uuid,
                                      const Text& picTip, Callback callback) {
  auto me = caller();
  if (!me || files.empty() || fileNames.size() < files.size() || !allGiven({&classId}) || !uuid) {
    return refuse("uploadClassAlbum", callback);
  }
  // The server checks this request's signature over the account id alone.
  const std::string key =
      SecurityUtils::createSecureKey(Json{{"accountId", me->accountId}}).value_or("");
  const std::string url = TavuApiHttpUrlString::urlWithQuery(
      kUploadPath, {{"accountId", me->accountId},
                    {"classId", *classId},
                    {"uuid", *uuid},
                    {"picTip", picTip.value_or("(null)")},
                    {"type", std::to_string(type)},
                    {"platformType", BaseTask::platformType()},
                    {"deviceNumber", KeyUtils::setKeyChainValue()},
                    {"appVersion", BaseTask::appVersion()},
                    {"securyKey", key}});
  for (size_t i = 0; i < files.size(); ++i) {
    files[i].name = fileNames[i];
    files[i]
        .type.reset();  // every part travels as "image/jpeg", the MP4 too: the server expects it
  }
  HttpRequest::sharedHttpRequest().upload(
      url, Json{{"accountId", me->accountId}, {"uploadName", "fileItems"}}, files,
      guarded(std::move(callback)));
}

}  // namespace ql
