/*
 * Turns the server's reply into a task result: acceptance as text, plus the reply's message.
 */
#include "shell/FeedbackTask.h"

#include "foundation/ServerReply.h"
#include "platform/Json.h"

namespace ql {

std::optional<TaskResult> FeedbackTask::onResult(const Json& reply) {
  return TaskResult{ServerReply::acceptedAsText(true, reply), ServerReply::messageOf(reply), {}};
}

}  // namespace ql
