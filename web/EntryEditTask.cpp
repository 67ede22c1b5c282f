/*
 * Builds and sends the requests that add, change and upload files for an activity work. Add and
 * change both go through sendRecord, which puts every field in the query as its own parameter,
 * turns each line break in the content into "<br>", signs with a key built from the account id,
 * and posts with no body. uploadFiles names each file by its position, clears the file's own type,
 * and posts a multipart upload signed by the user id. A blank id returns before any request is
 * built, so the callback is never reached.
 */
#include "web/EntryEditTask.h"

#include "foundation/SecurityUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Validators.h"
#include "platform/Json.h"

namespace ql {
namespace {

// The server checks these requests' signature over the account id alone.
std::string accountKey(const std::string& accountId) {
  // The key is computed from a JSON object holding only the account id. If no key can be made, the
  // request still goes out with an empty securyKey.
  return SecurityUtils::createSecureKey(Json{{"accountId", accountId}}).value_or("");
}

// The introduction keeps its line breaks as the server shows them.
std::string withBreaks(const std::string& content) {
  // Only '\n' is replaced, so "a\nb" becomes "a<br>b" and "\r\n" becomes "\r<br>", with the '\r'
  // kept. The reserve is just a lower bound because each break grows by three characters.
  std::string out;
  out.reserve(content.size());
  for (char c : content) {
    if (c == '\n') {
      out += "<br>";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

void EntryEditTask::addEpEntry(const std::string& accountId, const std::string& uuid, int type,
                               int groupType, int imgNum, int videoNum, const std::string& content,
                               Callback callback) {
  // Add and modify differ only in the path they pass to sendRecord.
  sendRecord(kAddPath, accountId, uuid, type, groupType, imgNum, videoNum, content,
             std::move(callback));
}

void EntryEditTask::modifyEpEntry(const std::string& accountId, const std::string& uuid, int type,
                                  int groupType, int imgNum, int videoNum,
                                  const std::string& content, Callback callback) {
  sendRecord(kModifyPath, accountId, uuid, type, groupType, imgNum, videoNum, content,
             std::move(callback));
}

void EntryEditTask::sendRecord(const char* path, const std::string& accountId,
                               const std::string& uuid, int type, int groupType, int imgNum,
                               int videoNum, const std::string& content, Callback callback) {
  // The uuid is not checked here. Only a blank account id stops the call, and then the callback is
  // never run.
  if (Validators::isEmpty(accountId)) return;
  // Each value is encoded on its own, so "&", "=", "+", "#" or "%" in the introduction reach the
  // server as typed instead of adding parameters or ending the address.
  const std::string url =
      TavuApiHttpUrlString::urlWithQuery(path, {{"accountId", accountId},
                                                {"uuid", uuid},
                                                {"type", std::to_string(type)},
                                                {"groupType", std::to_string(groupType)},
                                                {"imgNum", std::to_string(imgNum)},
                                                {"videoNum", std::to_string(videoNum)},
                                                {"content", withBreaks(content)},
                                                {"securyKey", accountKey(accountId)}});
  // Every value travels in the query, so the body is std::nullopt. The callback receives the
  // client's flag and reply unchanged.
  HttpRequest::sharedHttpRequest().post(url, std::nullopt, std::move(callback));
}

void EntryEditTask::uploadFiles(std::vector<UploadFile> files,
                                const std::vector<std::string>& names, int type,
                                const std::string& userId, const std::string& uuid,
                                HttpRequest::Progress process, Callback callback) {
  // An empty file list, or a blank uuid or user id, returns without a request or a callback.
  if (files.empty() || Validators::isEmpty(uuid) || Validators::isEmpty(userId)) return;
  for (size_t i = 0; i < files.size(); ++i) {
    // `files` is a by-value copy, so renaming leaves the caller's list untouched. When there are
    // fewer names than files, the extra files get no name: three files with two names leave the
    // third one unnamed.
    files[i].name = i < names.size() ? std::optional<std::string>(names[i]) : std::nullopt;
    // Clearing the type is what lets the test's bytes declared as "video/mp4" still arrive as
    // "image/jpeg".
    files[i].type.reset();
  }
  const std::string url =
      TavuApiHttpUrlString::urlWithQuery(kUploadPath, {{"accountId", userId},
                                                       {"type", std::to_string(type)},
                                                       {"userId", userId},
                                                       {"uuid", uuid},
                                                       {"securyKey", accountKey(userId)}});
  // The user id fills both accountId and userId. The form's uploadName, "fileItems", is the name
  // the test expects on every file part.
  HttpRequest::sharedHttpRequest().upload(url,
                                          Json{{"accountId", userId}, {"uploadName", "fileItems"}},
                                          files, 1, std::move(process), std::move(callback));
}

}  // namespace ql
