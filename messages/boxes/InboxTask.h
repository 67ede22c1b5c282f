#pragma once
// A server task on "/message/inbox.htm" that makes no result from the reply, so every run ends in
// the failure callback. Nothing creates it: the inbox lists build their own requests.
#include <optional>
#include <string>

#include "foundation/BaseTask.h"

namespace ql {

class InboxTask : public BaseTask {
 public:
  std::string returnSubUrl() const override { return "/message/inbox.htm"; }
  std::optional<TaskResult> onResult(const Json& reply) override;
};

}  // namespace ql
