/*
 * Sends the points query for the logged-in user. The parameters go in a signed URL query, and the
 * POST has no body.
 */
#include "subscription/IntegralTask.h"

#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "platform/Json.h"
#include "store/LoginedUser.h"

namespace ql {

void IntegralTask::getIntegral(const std::string& year, const std::string& month,
                               Callback callback) {
  auto user = LoginedUser::getLoginedUser();
  // No user record means nothing is sent and the callback is never called.
  if (!user) return;
  const std::string url = TavuApiHttpUrlString::signedUrl(
      "/user/getUserIntegral.htm",
      {{"accountId", user->accountId.value_or("")},
       {"year", year},
       {"month", std::to_string(StringUtils::toInteger(Json(month)))}});
  HttpRequest::sharedHttpRequest().post(url, std::nullopt, std::move(callback));
}

}  // namespace ql
