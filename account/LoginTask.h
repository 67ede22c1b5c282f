#pragma once
// The login requests (password, SMS code, invite code) and their mapping of the reply's "users"
// entries to records, the SMS-code request, the login and logout reports, and the
// re-validation of a stored login (LoginTaskSync.cpp). Storing a chosen record is the caller's
// step. Main loop only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseTask.h"
#include "platform/JsonFwd.h"
#include "store/LoginedUser.h"

namespace ql {

class LoginTask : public BaseTask {
 public:
  using Users = std::vector<std::shared_ptr<LoginedUser>>;
  using LoginCallback = std::function<void(bool success, std::optional<Users> users)>;
  using ReplyCallback = std::function<void(bool success, std::optional<Json> reply)>;

  void doLoginByUsername(const std::string& username, const std::string& password,
                         LoginCallback callback);
  void doLoginByInviteCode(const std::string& username, const std::string& inviteCode,
                           LoginCallback callback);
  // Without a phone nothing is sent and the callback is never called.
  void getLoginVerifyCode(const std::string& phone, ReplyCallback callback);
  void doLoginByVerifyCode(const std::string& phone, const std::string& code,
                           LoginCallback callback);
  // The login report; an accepted reply's "logId" is stored in the current record first. The
  // callback runs exactly once: (false, nothing) at once without a logged-in user.
  void doLoginLog(ReplyCallback callback);
  // The logout report; the reply is ignored and the callback never called.
  void doLoginOut(ReplyCallback callback);
  // Re-validates the stored login (password logins only) and applies what the server says.
  void doSyncLoginedUserInfo();

  enum class Kind { Password, VerifyCode, InviteCode };
  // One record per "users" entry, or none when "users" is not a list of objects each with a
  // non-blank "accountId".
  static std::optional<Users> usersFromReply(const Json& reply, Kind kind,
                                             const std::string& typedName,
                                             const std::string& typedPassword);

  static constexpr const char* kLoginFailedText = "登录失败，请重试";
  static constexpr const char* kNoUserText = "用户不存在，请重试";
};

}  // namespace ql
