/*
 * Builds one module-mining record per page or banner view and uploads it signed, without reporting
 * back. `send` checks the current record on the calling thread, copies it along with the server
 * and the platform type, and leaves the building, signing and posting to a closure on the global
 * queue. The completion holds the task until the post finishes and ignores the reply.
 */
#include "foundation/StatisticsTask.h"

#include "foundation/HttpRequest.h"
#include "foundation/SecurityUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Validators.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"
#include "platform/loop/MainLoop.h"
#include "store/LoginedUser.h"

namespace ql {

std::shared_ptr<StatisticsTask> StatisticsTask::defaultStatTask() {
  return std::make_shared<StatisticsTask>();
}

void StatisticsTask::pageviewStat(const std::string& moduleId) { send("moduleId", moduleId); }

void StatisticsTask::bannerviewStat(const std::string& title) { send("title", title); }

void StatisticsTask::send(const std::string& key, const std::string& value) {
  auto user = LoginedUser::getLoginedUser();
  // An absent record, a blank value or an open user stops here, before anything is queued.
  if (!user || Validators::isEmpty(value) || user->isOpenUser()) return;
  // A copy, so later changes to the current record cannot reach the closure.
  const LoginedUser captured = *user;  // read on the main loop, used on the pool
  const std::string server = platform::Config::shared().string(platform::Config::kAppServer);
  const std::string type = platformType();
  auto self = shared_from_this();
  platform::dispatchGlobal(
      [self, captured, server, type, key, value] {
        Json record = Json::object();
        record["userId"] = captured.userId.value_or("");
        record["username"] = captured.username.value_or("");
        record["name"] = captured.name.value_or("");
        record["phone"] = captured.phone.value_or("");
        record["ownerType"] = captured.ownerType.value_or("");
        record["schoolId"] = captured.schoolId.value_or("");
        record["creationTime"] = "";
        record["platformType"] = type;
        // The caller's field goes in last, under "moduleId" or "title".
        record[key] = value;
        // Built and printed by the JSON library, so quotes and backslashes stay inside strings.
        const std::string list = Json::array({record}).dump(2);
        QL_LOGD("JSON String = {}", platform::LogMask::params(record).dump());
        const std::string accountId = captured.accountId.value_or("");
        // The signature covers only accountId and mListStr; an absent signature is sent as an
        // empty value.
        const std::string signature =
            SecurityUtils::createSecureKey(Json{{"accountId", accountId}, {"mListStr", list}})
                .value_or("");
        const std::string url = TavuApiHttpUrlString::urlWithQuery(
            server + "/api/uploadModuleMining.htm",
            {{"accountId", accountId}, {"securyKey", signature}, {"mListStr", list}});
        // No body; capturing self keeps the task alive until the completion runs, and the result
        // is dropped.
        HttpRequest::sharedHttpRequest().post(url, std::nullopt,
                                              [self](bool, std::optional<Json>) {});
      },
      nullptr);
}

}  // namespace ql
