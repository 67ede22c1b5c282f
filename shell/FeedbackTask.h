#pragma once
// Sends the user's advice ("content", exactly as typed) with the base parameters to
// "/system/addAdvice.htm". Success exactly when "success" is the text "1"; the message is the
// reply's "message" either way.
#include "foundation/BaseTask.h"

namespace ql {

class FeedbackTask : public BaseTask {
 public:
  std::string returnSubUrl() const override { return "/system/addAdvice.htm"; }
  std::optional<TaskResult> onResult(const Json& reply) override;
};

}  // namespace ql
