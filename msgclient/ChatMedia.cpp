/*
 * Checks ids, file names and formats from the server before they become paths under the documents
 * folder, then writes received bytes there.
 */
#include "msgclient/ChatMedia.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "foundation/FileUtil.h"
#include "platform/log/Log.h"
#include "platform/sandbox/Sandbox.h"

namespace fs = std::filesystem;

namespace ql {

bool ChatMedia::isValidMsgId(const std::string& id) {
  return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
           // The cast to unsigned char is needed because std::isalnum is undefined for negative
           // char values.
           return std::isalnum(static_cast<unsigned char>(c)) != 0;
         });
}

bool ChatMedia::isAllowedFormat(Kind kind, const std::string& format) {
  static const std::array<const char*, 4> pictures{"jpg", "jpeg", "png", "gif"};
  // Matching is exact and case-sensitive: voice accepts only "amr" and pictures four lowercase
  // extensions, so "JPG" is refused.
  if (kind == Kind::Voice) return format == "amr";
  return std::any_of(pictures.begin(), pictures.end(), [&](const char* f) { return format == f; });
}

std::optional<std::string> ChatMedia::prepare(const std::string& account, const std::string& id,
                                              const std::string& fileName) {
  // Every check runs before mkdirs, so rejected input creates no folder.
  if (!isValidMsgId(id) || !FileUtil::isPlainName(fileName)) return std::nullopt;
  auto chatDir = FileUtil::getCacheDir(account, "chat");
  if (!chatDir) return std::nullopt;
  const fs::path root = FileUtil::documents() / *chatDir;
  auto resolved = FileUtil::resolveConfinedPath(root, id + "/" + fileName);
  if (!resolved) return std::nullopt;
  if (!FileUtil::mkdirs(*chatDir + "/" + id + "/")) return std::nullopt;
  return *chatDir + "/" + id + "/" + fileName;
}

bool ChatMedia::write(const std::string& relativePath, const std::string& bytes) {
  bool ok = platform::writeFileAtomically(FileUtil::documents() / relativePath, bytes);
  // The outcome and the byte count are logged either way.
  QL_LOGI("{} {} bytes", ok ? "save success!!!" : "save fail!!!", bytes.size());
  return ok;
}

}  // namespace ql
