#include "account/PasswordTask.h"

#include "foundation/HttpRequest.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "platform/config/Config.h"

namespace ql {

void PasswordTask::getBackPasswordByUsername(const std::string& username, Callback callback) {
  const std::string url = TavuApiHttpUrlString::urlWithQuery(
      platform::Config::shared().string(platform::Config::kAppServer) +
          "/android/forgetPassword.htm",
      {{"username", username}});
  auto self = shared_from_this();
  HttpRequest::sharedHttpRequest().post(
      url, std::nullopt, [self, callback](bool ok, std::optional<Json> reply) {
        const bool isObject = reply && reply->is_object();
        bool success = ok && isObject;
        std::string text = kSmsNoticeText;
        if (!ok || !isObject) {
          // No network, a time-out, an HTTP error or a reply that is not an object.
          text = kNetworkFailureText;
        } else if (reply->contains("success") &&
                   StringUtils::toString((*reply)["success"]) != "1") {
          success = false;
          std::optional<std::string> message;
          if (reply->contains("message")) message = StringUtils::toString((*reply)["message"]);
          text = Validators::isEmpty(message) ? std::string(kRefusedText) : *message;
        }
        Toast::makeText(text);
        if (callback) callback(success, std::move(reply));
      });
}

}  // namespace ql
