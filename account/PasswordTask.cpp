#include "account/PasswordTask.h"

#include "foundation/HttpRequest.h"
#include "foundation/ServerReply.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "platform/Json.h"

namespace ql {

void PasswordTask::getBackPasswordByUsername(const std::string& username, Callback callback) {
  const std::string url =
      TavuApiHttpUrlString::urlWithQuery("/android/forgetPassword.htm", {{"username", username}});
  auto self = shared_from_this();
  HttpRequest::sharedHttpRequest().post(
      url, std::nullopt, [self, callback](bool ok, std::optional<Json> reply) {
        const bool isObject = reply && reply->is_object();
        bool success = ok && isObject;
        std::string text = kSmsNoticeText;
        if (!ok || !isObject) {
          // No network, a time-out, an HTTP error or a reply that is not an object.
          text = kNetworkFailureText;
        } else if (reply->contains("success") && !ServerReply::accepted(ok, reply)) {
          // Only a stated refusal counts: a reply without "success" still means the SMS is on
          // its way.
          success = false;
          const auto message = ServerReply::messageOf(reply);
          text = Validators::isEmpty(message) ? std::string(kRefusedText) : *message;
        }
        Toast::makeText(text);
        if (callback) callback(success, std::move(reply));
      });
}

}  // namespace ql
