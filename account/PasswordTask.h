#pragma once
// The forgotten-password request: asks the server to text the account's password to the phone
// bound to it, and tells the user the outcome with a toast on the key window. Main loop only.
#include <functional>
#include <optional>
#include <string>

#include "foundation/BaseTask.h"
#include "platform/JsonFwd.h"

namespace ql {

class PasswordTask : public BaseTask {
 public:
  using Callback = std::function<void(bool success, std::optional<Json> result)>;
  // POST base + "/android/forgetPassword.htm?username=..." (unsigned, no body). The callback gets
  // the real outcome: false for a transport failure or a refusal, with the reply when there is one.
  void getBackPasswordByUsername(const std::string& username, Callback callback);

  static constexpr const char* kSmsNoticeText =
      "您的密码稍后会以短信形式发送到该账号绑定的手机上，请注意查收";
  static constexpr const char* kNetworkFailureText = "网络异常，请重试";
  static constexpr const char* kRefusedText = "操作失败";
};

}  // namespace ql
