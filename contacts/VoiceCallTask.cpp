/*
 * Posts the dial-back request through BaseTask and turns each reply into a TaskResult.
 */
#include "contacts/VoiceCallTask.h"

#include "foundation/ServerReply.h"
#include "platform/Json.h"

namespace ql {

void VoiceCallTask::call(const std::string& toUserId, SuccessCallback success, FailCallback fail) {
  excute(Json{{"toUserId", toUserId}}, std::move(success), std::move(fail));
}

std::optional<TaskResult> VoiceCallTask::onResult(const Json& reply) {
  // A result is built for every reply, so a refusal still carries the server's message.
  return TaskResult{ServerReply::accepted(true, reply), ServerReply::messageOf(reply), reply};
}

}  // namespace ql
