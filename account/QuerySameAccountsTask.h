#pragma once
// The accounts the server lists as belonging with the logged-in one, as records: every entry
// with its name, user name, password and head picture; open users (marked "isOpenUser") filled
// as a complete record ready to become the current user. Passwords stay in memory.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseTask.h"
#include "store/LoginedUser.h"

namespace ql {

class QuerySameAccountsTask : public BaseTask {
 public:
  using Users = std::vector<std::shared_ptr<LoginedUser>>;

  std::string returnSubUrl() const override { return "/user/querySameAccountsByAccountId.htm"; }
  // Accepted: `obj` holds Users in reply order (empty without "users").
  std::optional<TaskResult> onResult(const Json& reply) override;

  static std::shared_ptr<LoginedUser> userFromEntry(const Json& entry);
};

}  // namespace ql
