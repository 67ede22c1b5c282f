/*
 * Uploads pictures either as multipart to the application server through HttpRequest or to cloud
 * storage through a CloudUploadClient. The choice is made once, when the uploader is built from
 * the stored YunStoreConfig. Pictures come from files in the documents folder, decoded and turned
 * upright. Server uploads complete through finishWith, which reduces the reply to its message
 * text. Failures found before any request go through failLater, so that completion runs on a later
 * loop turn, not inside the call. The cloud path shares one State between its success and error
 * handlers, so that its completion runs a single time.
 */
#include "foundation/FileUpload.h"

#include <set>

#include "foundation/AccessUtil.h"
#include "foundation/DateUtils.h"
#include "foundation/FileUtil.h"
#include "foundation/HttpRequest.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Validators.h"
#include "platform/loop/MainLoop.h"
#include "platform/sandbox/Sandbox.h"

namespace ql {
namespace {

// The transport's ok flag passes through unchanged, and the reply is reduced by
// ServerReply::messageOf. An empty completion is tolerated.
HttpRequest::Completion finishWith(FileUpload::Completion completion) {
  return [completion = std::move(completion)](bool ok, std::optional<Json> reply) {
    if (completion) completion(ok, ServerReply::messageOf(reply));
  };
}

// Completes on the next loop turn, as the transport would.
void failLater(FileUpload::Completion completion, std::optional<std::string> text) {
  // Posting to the main loop makes the caller see the completion only after the upload call has
  // returned, the same order a real request gives.
  platform::dispatchMain([completion = std::move(completion), text = std::move(text)] {
    if (completion) completion(false, text);
  });
}

}  // namespace

// The config is read only here, so changing the stored config later does not affect an uploader
// that already exists.
FileUpload::FileUpload() : config_(Config::getYunStoreConfig()) {
  // Without a domain there is no storage to upload to: stay on the application server.
  isYunStore_ = config_.isYunStore && !Validators::isEmpty(config_.domain);
  // storeType follows the computed flag, not the raw config flag: the flag on with a blank domain
  // still gives "0".
  storeType_ = isYunStore_ ? "1" : "0";
}

std::shared_ptr<platform::CloudUploadClient> FileUpload::getCloudClient() const {
  // A missing bucket or passcode reaches the client as an empty string.
  return platform::CloudUploadClient::make(config_.bucket.value_or(""),
                                           config_.passcode.value_or(""));
}

std::string FileUpload::getDateDir() {
  // Reads the main loop's clock and formats in local time, so directories follow the local hour.
  return DateUtils::date2StringByLocalFormat(platform::MainLoop::main().now(), "yyyyMMdd/HH");
}

std::string FileUpload::getSaveKey(const std::string& dir, const std::optional<std::string>& uuid,
                                   const std::string& fileName) {
  // Passing the same uuid for several files keeps them in one directory, as uploadShareImage does
  // for its two sizes.
  return "/upload/" + dir + "/" + getDateDir() + "/" + uuid.value_or(TavuAppUtils::getUUID()) +
         "/" + fileName;
}

std::string FileUpload::getSaveKeyWithExtension(const std::string& dir,
                                                const std::string& extension) {
  return getSaveKeyWithExtension(dir, TavuAppUtils::getUUID(), extension);
}

std::string FileUpload::getSaveKeyWithExtension(const std::string& dir, const std::string& uuid,
                                                const std::string& extension) {
  return "/upload/" + dir + "/" + getDateDir() + "/" + uuid + "." + extension;
}

ui::ImagePtr FileUpload::getSourceImage(const std::string& link) {
  // A link rejected by FileUtil::plainComponents is never read.
  if (!FileUtil::plainComponents(link)) return nullptr;
  auto bytes = platform::readFile(FileUtil::documents() / link);
  if (!bytes) return nullptr;
  auto decoded = ui::Image::decode(*bytes);
  if (!decoded) return nullptr;
  // Upright pixels make the uploaded JPEG display the same way without orientation metadata.
  return decoded.image->fixedOrientation();
}

void FileUpload::uploadImage(const ui::ImagePtr& picture, Completion completion) {
  HttpRequest::sharedHttpRequest().upload("/uploadImage.htm", Json{{"uploadName", "fileItems"}},
                                          {UploadFile::image(picture, "image")},
                                          finishWith(std::move(completion)));
}

void FileUpload::uploadShareImage(const std::string& link, const std::string& dir,
                                  Completion completion) {
  // The large size is needed by both paths, so it is read before the storage choice.
  auto large = getSourceImage(AccessUtil::getLargeImage(link));
  if (!isYunStore_) {
    // The server path uploads only the large picture; a missing file fails without any text.
    if (!large) return failLater(std::move(completion), std::nullopt);
    return uploadImage(large, std::move(completion));
  }
  auto middle = getSourceImage(AccessUtil::getMiddleImage(link));
  // The cloud path needs both sizes; either one missing fails the whole call with the cloud
  // failure text.
  if (!large || !middle) return failLater(std::move(completion), kCloudFailedText);

  // One call's state: the keys still pending and whether the completion has run. It ends at the
  // first failure or when the last key is acknowledged; later answers are ignored.
  struct State {
    std::set<std::string> pending;
    bool done = false;
    std::shared_ptr<platform::CloudUploadClient> client;
    Completion completion;
  };
  // Shared because both handlers capture it and outlive this call.
  auto state = std::make_shared<State>();
  state->client = getCloudClient();
  state->completion = std::move(completion);
  // One uuid for both keys puts them in the same directory, differing only by "l.jpg" or "m.jpg".
  const std::string uuid = TavuAppUtils::getUUID();
  const std::string largeKey = getSaveKey(dir, uuid, "l.jpg");
  const std::string middleKey = getSaveKey(dir, uuid, "m.jpg");
  // The returned address is the small variant derived from the middle key, and it is reported only
  // when both uploads succeed.
  const std::string smallLink = AccessUtil::getSmallImage(middleKey);
  // done is set and the completion is moved out before it runs, so any later or re-entrant answer
  // returns early and the completion cannot run twice.
  auto finish = [](State& s, bool ok, std::optional<std::string> text) {
    s.done = true;
    auto done = std::move(s.completion);
    // The client holds its handlers, which hold this state: let it go after this answer.
    platform::dispatchMain([client = std::move(s.client)] {});
    if (done) done(ok, std::move(text));
  };
  state->client->setHandlers(
      [state, smallLink, finish](const Json& reply) {
        if (state->done) return;
        // A reply without a "url" removes nothing. A url that is not pending changes nothing
        // either, so only the two known keys count.
        auto url = reply.is_object() ? reply.find("url") : reply.end();
        if (url != reply.end()) state->pending.erase(StringUtils::toString(*url));
        if (state->pending.empty()) finish(*state, true, smallLink);
      },
      [state, finish](const std::string&) {
        if (state->done) return;
        finish(*state, false, kCloudFailedText);
      });
  // pending is filled before either upload starts, so that an immediate answer to the first upload
  // cannot find the set empty and complete early.
  state->pending = {largeKey, middleKey};
  const double quality = HttpRequest::getImageQuality(1);
  state->client->upload(large->jpegData(quality).value_or(""), largeKey);
  // If the first upload already failed, finish has moved the client out, so the middle upload is
  // skipped.
  if (state->client) state->client->upload(middle->jpegData(quality).value_or(""), middleKey);
}

void FileUpload::uploadShareImages(const std::string& list, const std::string&,
                                   Completion completion) {
  // A blank list succeeds with no text before this call returns, unlike the deferred failures.
  if (Validators::isEmpty(list)) {
    if (completion) completion(true, std::nullopt);
    return;
  }
  // Uploaded through the application server whatever the storage setting: the cloud storage has
  // no multi-picture upload.
  std::vector<UploadFile> files;
  size_t index = 0;
  // Each picture's part gets the file name image_0, image_1 and so on, by its position in the
  // list.
  for (const auto& path : StringUtils::split(list, ",").value_or(std::vector<std::string>{})) {
    auto picture = getSourceImage(path);
    // One unreadable path fails the whole batch before any request is sent.
    if (!picture) return failLater(std::move(completion), std::nullopt);
    files.push_back(UploadFile::image(picture, "image_" + std::to_string(index++)));
  }
  HttpRequest::sharedHttpRequest().upload("/api/uploadClassAlbum.htm",
                                          Json{{"uploadName", "fileItems"}}, files,
                                          finishWith(std::move(completion)));
}

}  // namespace ql
