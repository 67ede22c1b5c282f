/*
 * Builds and posts the invitation form. The ids and a same-length list of placeholder numbers are
 * joined by commas, then sent with the sender and the content in a signed body.
 */
#include "contacts/SendSmsTask.h"

#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "store/LoginedUser.h"

namespace ql {

std::string SendSmsTask::placeholderPhone() {
  return platform::Config::shared().string("invitePlaceholderPhone", kDefaultPlaceholderPhone);
}

void SendSmsTask::sendSms(const std::vector<std::string>& ids, const std::string& content,
                          HttpRequest::Completion callback) {
  auto user = LoginedUser::getLoginedUser();
  if (!user || ids.empty() || Validators::isEmpty(content)) return;
  // One placeholder per id; e.g. ids a2, a3 give phoneStrs "P,P", where P is placeholderPhone().
  std::vector<std::string> phones(ids.size(), placeholderPhone());
  // A user with no account id sends an empty accountId.
  Json form{{"accountId", user->accountId.value_or("")},
            {"sendContent", content},
            {"from", "5"},
            {"toAccountIdStr", StringUtils::compose(ids, ",")},
            {"phoneStrs", StringUtils::compose(phones, ",")}};
  HttpRequest::sharedHttpRequest().post(kPath, TavuApiHttpUrlString::signedBody(std::move(form)),
                                        std::move(callback));
}

}  // namespace ql
