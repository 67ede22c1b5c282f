/*
 * Maps a template kind to its list path and posts that path through the receivers task's shared
 * user-bound request, so the signing and the no-user answer match the recipient lists.
 */
#include "messages/compose/GetMsgTemplateTask.h"

#include <utility>

#include "messages/compose/GetReceiversTask.h"
#include "store/LoginedUser.h"

namespace ql {

const char* GetMsgTemplateTask::pathFor(int kind) {
  switch (kind) {
    case 2:
      return "/message/getPersonalNoticeTemplateList.htm";
    case 3:
      return "/message/getPersonalHomeworkTemplatesList.htm";
    // Kind 1 and any unlisted kind, such as 0 or 7, end here.
    default:
      return "/message/getPersonalDailyPerfomanceTemplatesList.htm";  // the server's spelling
  }
}

void GetMsgTemplateTask::getMsgTemplate4Message(int kind, Callback callback) {
  GetReceiversTask::postForUser(
      pathFor(kind),
      [](const LoginedUser& u) {
        return GetReceiversTask::Pairs{{"accountId", u.accountId.value_or("")}};
      },
      std::move(callback));
}

}  // namespace ql
