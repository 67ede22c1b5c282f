#pragma once
// The chat list's mark "init.systemgroup.key" + account id: "1" once the account's class groups
// were fetched; read with the default "0" and the truth test. Removing it makes the next refresh
// of the chat list fetch the groups again.
#include <string>

namespace ql {

class SystemGroupMark {
 public:
  static std::string read(const std::string& accountId);  // the stored text, or "0"
  static bool isSet(const std::string& accountId);        // "true" or "1"
  static void set(const std::string& accountId);
  static void remove(const std::string& accountId);
};

}  // namespace ql
