/*
 * Sends the server tasks. The deployment values come from the shared config with fixed defaults,
 * getBaseParams adds them with the account id and a signature, excute posts to returnSubUrl and
 * lets onResult choose the callback, and the login builders put the same values into a query.
 */
#include "foundation/BaseTask.h"

#include "foundation/HttpRequest.h"
#include "foundation/KeyUtils.h"
#include "foundation/SecurityUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/TavuAppUtils.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"
#include "platform/loop/MainLoop.h"
#include "store/LoginedUser.h"

namespace ql {

std::string BaseTask::appPlatform() {
  return platform::Config::shared().string("appPlatform", "ios");
}

std::string BaseTask::appVersion() {
  return platform::Config::shared().string(platform::Config::kAppVersion, "3.1.2");
}

std::string BaseTask::platformType() {
  return platform::Config::shared().string("platformType", "5");
}

void BaseTask::getBaseParams(Json& params) {
  // Anything that is not an object, such as an array, is replaced by an empty object, so its
  // contents never reach the request.
  if (!params.is_object()) params = Json::object();
  params["appPlatform"] = appPlatform();
  params["appVersion"] = appVersion();
  auto user = LoginedUser::getLoginedUser();
  // Gives an empty id when there is no record or no id; excute refuses these cases itself, but
  // this static can be called on its own.
  params["accountId"] = user && user->accountId ? *user->accountId : std::string();
  params.erase("securyKey");  // never part of what is signed
  // Signed over the base keys and any caller keys; a failed signature is sent as an empty string.
  params["securyKey"] = SecurityUtils::createSecureKey(params).value_or("");
}

// The base task gives no result, so its replies always end in the failure callback with an empty
// optional.
std::optional<TaskResult> BaseTask::onResult(const Json&) { return std::nullopt; }

void BaseTask::excute(std::optional<Json> params, SuccessCallback success, FailCallback fail) {
  Json dictionary = params ? std::move(*params) : Json::object();
  excute(dictionary, std::move(success), std::move(fail));
}

void BaseTask::excute(Json& params, SuccessCallback success, FailCallback fail) {
  auto user = LoginedUser::getLoginedUser();
  // Checked before getBaseParams, so a refused call neither signs nor sends anything.
  if (!user || !user->accountId || user->accountId->empty()) {
    QL_LOGE("{}: nobody is logged in, nothing sent", returnSubUrl());
    if (fail) fail(TaskResult{false, kRequestFailedText, {}});
    return;
  }
  getBaseParams(params);
  // Throws std::bad_weak_ptr unless the task is owned by a std::shared_ptr.
  auto self = shared_from_this();
  HttpRequest::sharedHttpRequest().post(
      returnSubUrl(), params,
      [self, success = std::move(success), fail = std::move(fail)](bool ok,
                                                                   std::optional<Json> object) {
        // On a transport failure onResult is skipped; the fixed text is sent along with whatever
        // reply did arrive.
        if (!ok) {
          TaskResult failed{false, kRequestFailedText, {}};
          if (object) failed.obj = *object;
          if (fail) fail(failed);
          return;
        }
        std::optional<TaskResult> result = self->onResult(object.value_or(Json()));
        if (!result || !result->isSuccess) {
          // An absent result is passed on as it is, as an empty optional.
          if (fail) fail(result);
        } else if (success) {
          success(*result);
        }
      });
}

std::string BaseTask::getAuthByUsername(const std::string& username, const std::string& password) {
  // Plain concatenation, so ("ab", "c") and ("a", "bc") give the same digest.
  return SecurityUtils::md5HexDigest(username + password);
}

std::string BaseTask::getLoginUrlByUsername(const std::string& username,
                                            const std::string& password) {
  // The password appears only as its digest; the user name is sent as typed and encoded by the
  // builder.
  return TavuApiHttpUrlString::urlWithQuery(TavuAppUtils::getApiUrl("/api/loginV5.htm"),
                                            {{"fromAndroid", "false"},
                                             {"appPlatform", appPlatform()},
                                             {"appVersion", appVersion()},
                                             {"auth", getAuthByUsername(username, password)},
                                             {"username", username}});
}

std::string BaseTask::getLoginUrlByInviteCode(const std::string& username,
                                              const std::string& inviteCode) {
  // The device id is logged masked and sent as imei.
  const std::string deviceId = KeyUtils::setKeyChainValue();
  QL_LOGD("设备唯一标示：{}", platform::LogMask::text(deviceId));
  return TavuApiHttpUrlString::urlWithQuery(TavuAppUtils::getApiUrl("/api/loginByInviteCode.htm"),
                                            {{"fromAndroid", "false"},
                                             {"appPlatform", appPlatform()},
                                             {"appVersion", appVersion()},
                                             {"username", username},
                                             {"inviteCode", inviteCode},
                                             {"imei", deviceId}});
}

}  // namespace ql
