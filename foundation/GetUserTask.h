#pragma once
// Looks other users up by account id ("/android/queryAccounts.htm") and keeps them in the user
// cache; `cacheIfNotExistUser` asks only for the ids the cache lacks.
#include <functional>
#include <string>
#include <vector>

#include "foundation/BaseTask.h"
#include "store/UserItem.h"

namespace ql {

class GetUserTask : public BaseTask {
 public:
  // {true, obj = std::vector<UserItem>} with records (already cached), else {false}.
  using Callback = std::function<void(const TaskResult&)>;

  void cacheUser(const std::string& accountIds, Callback callback);
  void cacheIfNotExistUser(const std::string& accountIds, Callback callback);

  std::string returnSubUrl() const override { return "/android/queryAccounts.htm"; }
  std::optional<TaskResult> onResult(const Json& reply) override;
};

}  // namespace ql
