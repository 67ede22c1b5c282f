#pragma once
// Fetches the class groups of the logged-in account ("/api/initSystemGroup.htm") and stores each
// one as a class group with its members and its conversation row, then fills the user cache with
// the members not cached yet (not awaited). The conversation list runs it once per account.
#include <string>

#include "foundation/BaseTask.h"

namespace ql {

class InitSystemGroupTask : public BaseTask {
 public:
  // Success {true, message, Json object}; failure {false, message}.
  void run(SuccessCallback success, FailCallback fail) {
    excute(std::nullopt, std::move(success), std::move(fail));
  }
  std::string returnSubUrl() const override { return kPath; }
  std::optional<TaskResult> onResult(const Json& reply) override;

  static constexpr const char* kPath = "/api/initSystemGroup.htm";
  static constexpr const char* kMalformedText = "班级群数据格式错误";
};

}  // namespace ql
