#pragma once
// Where received chat media go: "<account>/chat/<id>/<file>" under the documents folder. Ids and
// formats come from the server, so an id must be 32 ASCII letters or digits, a format must be on
// the allow-list of its kind, and the final path must lie inside the account's chat folder.
#include <filesystem>
#include <optional>
#include <string>

namespace ql {

struct ChatMedia {
  enum class Kind { Picture, Voice };

  static bool isValidMsgId(const std::string& id);
  static bool isAllowedFormat(Kind kind, const std::string& format);
  // The relative path "<account>/chat/<id>/<fileName>", its folder created; none when the id,
  // the name or the resulting place fails the checks.
  static std::optional<std::string> prepare(const std::string& account, const std::string& id,
                                            const std::string& fileName);
  // Writes the bytes atomically at the relative path under the documents folder.
  static bool write(const std::string& relativePath, const std::string& bytes);
};

}  // namespace ql
