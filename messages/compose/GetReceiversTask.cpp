#include "messages/compose/GetReceiversTask.h"

#include <utility>

#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "store/LoginedUser.h"

namespace ql {

void GetReceiversTask::getReceivers4Bjtz(Callback callback) {
  auto done = [callback = std::move(callback)](bool ok, std::optional<Json> reply) {
    if (callback) callback(ok, std::move(reply));
  };
  auto user = LoginedUser::getLoginedUser();
  if (!user) {
    // A screen waiting for the list must not wait for ever.
    done(false, Json{{"success", "0"}, {"error", kNoUserText}});
    return;
  }
  const std::string accountId = user->accountId.value_or("");
  if (user->isSchoolAdminBOOL()) {
    HttpRequest::sharedHttpRequest().post(
        TavuApiHttpUrlString::signedUrl("/message/getSchoolAdminGradeList.htm",
                                        {{"accountId", accountId}}),
        std::nullopt, std::move(done));
    return;
  }
  auto flag = [](const LoginedUser::Text& t) {
    return StringUtils::toStringTureOrFalse(Json(t.value_or("")));
  };
  HttpRequest::sharedHttpRequest().post(
      TavuApiHttpUrlString::signedUrl(
          "/message/getClassListByTeaType.htm",
          {{"accountId", accountId},
           {"isClassChargeTeacherStr", flag(user->isClassChargeTeacher)},
           {"isGradeChargeTeacherStr", flag(user->isGradeChargeTeacher)}}),
      std::nullopt, std::move(done));
}

}  // namespace ql
