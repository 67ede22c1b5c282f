#pragma once
// The account whose folders hold the voice files: the logged-in user's account id, accepted only
// as one plain path component (no separators, not "." or "..").
#include <optional>
#include <string>

namespace ql {

class MediaAccount {
 public:
  // None when nobody is logged in or the id cannot name a folder.
  static std::optional<std::string> accountId();
};

}  // namespace ql
