/*
 * Because it returns no result, every run reports failure.
 */
#include "messages/boxes/InboxTask.h"

namespace ql {

std::optional<TaskResult> InboxTask::onResult(const Json&) { return std::nullopt; }

}  // namespace ql
