/*
 * Gathers the parts of a timetable request: the current account id, the client details appended
 * after the caller's pairs, and the POST itself. The POST's query is signed from the same pairs
 * that may also form its body.
 */
#include "timetable/TimetableRequest.h"

#include <utility>

#include "foundation/BaseTask.h"
#include "foundation/KeyUtils.h"
#include "foundation/Validators.h"
#include "store/LoginedUser.h"

namespace ql {

std::optional<std::string> TimetableRequest::accountId() {
  auto user = LoginedUser::getLoginedUser();
  // A missing user and a blank id both give no value, and callers then send nothing.
  if (!user || Validators::isEmpty(user->accountId)) return std::nullopt;
  return user->accountId;
}

TimetableRequest::Pairs TimetableRequest::withClientInfo(Pairs pairs) {
  pairs.emplace_back("platformType", BaseTask::platformType());
  pairs.emplace_back("deviceNumber", KeyUtils::setKeyChainValue());
  pairs.emplace_back("appVersion", BaseTask::appVersion());
  return pairs;
}

void TimetableRequest::post(const std::string& path, const Pairs& pairs, bool formBody,
                            HttpRequest::Completion done) {
  std::optional<Json> body;
  if (formBody) {
    body = Json::object();
    // Each pair becomes a key of the body object, so a repeated key keeps only its last value
    // there, while the signed query keeps every pair.
    for (const auto& [key, value] : pairs) (*body)[key] = value;
  }
  HttpRequest::sharedHttpRequest().post(TavuApiHttpUrlString::signedUrl(path, pairs), body,
                                        std::move(done));
}

}  // namespace ql
