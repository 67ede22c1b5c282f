#include "timetable/TimetableRequest.h"

#include <utility>

#include "foundation/KeyUtils.h"
#include "foundation/Validators.h"
#include "platform/config/Config.h"
#include "store/LoginedUser.h"

namespace ql {

std::optional<std::string> TimetableRequest::accountId() {
  auto user = LoginedUser::getLoginedUser();
  if (!user || Validators::isEmpty(user->accountId)) return std::nullopt;
  return user->accountId;
}

TimetableRequest::Pairs TimetableRequest::withClientInfo(Pairs pairs) {
  auto& config = platform::Config::shared();
  pairs.emplace_back("platformType", config.string("platformType", "5"));
  pairs.emplace_back("deviceNumber", KeyUtils::setKeyChainValue());
  pairs.emplace_back("appVersion", config.string(platform::Config::kAppVersion, "3.1.2"));
  return pairs;
}

void TimetableRequest::post(const std::string& path, const Pairs& pairs, bool formBody,
                            HttpRequest::Completion done) {
  std::optional<Json> body;
  if (formBody) {
    body = Json::object();
    for (const auto& [key, value] : pairs) (*body)[key] = value;
  }
  HttpRequest::sharedHttpRequest().post(TavuApiHttpUrlString::signedUrl(path, pairs), body,
                                        std::move(done));
}

}  // namespace ql
