#pragma once
// The logged-in user as the message client needs it: the account that owns what arrives, and the
// user id of the greeting page.
#include <optional>
#include <string>

namespace ql {

struct MsgAccount {
  // None when nobody is logged in (or the account id is blank).
  static std::optional<std::string> accountId();
  // "" when nobody is logged in.
  static std::string userId();
};

}  // namespace ql
