#pragma once
// Who is logged in, as the store needs to know it for per-account rows. The logged-in user record
// installs its answer at start-up; until then, and in tests that set nothing, nobody is.
#include <functional>
#include <optional>
#include <string>

namespace ql {

class CurrentAccount {
 public:
  // The account id of the logged-in user, or none when nobody is logged in.
  using Hook = std::function<std::optional<std::string>()>;

  // An empty hook restores the default (nobody logged in).
  static void setHook(Hook hook);
  static std::optional<std::string> loggedInAccountId();
};

}  // namespace ql
