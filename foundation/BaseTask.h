#pragma once
// The base of the server tasks: the base parameters and their signature, the run of a task
// (POST to the server's address + `returnSubUrl`, `onResult` over the reply, one callback), the
// two login URL builders and the login digest. Tasks are held by std::shared_ptr; a pending
// request keeps its task alive until its callback has run.
//
// "securyKey" is a checksum the server expects over the parameters, not an authentication, and
// the login digest travels in the login query: both are only as safe as the transport (https).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/TaskResult.h"
#include "platform/JsonFwd.h"

namespace ql {

class BaseTask : public std::enable_shared_from_this<BaseTask> {
 public:
  using SuccessCallback = std::function<void(const TaskResult&)>;
  using FailCallback = std::function<void(const std::optional<TaskResult>&)>;

  virtual ~BaseTask() = default;

  // Sets "appPlatform", "appVersion", "accountId" (the current record's) and "securyKey" (the
  // signature over the rest), in that order, overwriting what was there.
  static void getBaseParams(Json& params);

  // Style A. Without a current record (or with a blank account id) nothing is sent and the
  // failure callback gets {false, "请求异常"} at once.
  void excute(std::optional<Json> params, SuccessCallback success, FailCallback fail);
  void excute(Json& params, SuccessCallback success, FailCallback fail);

  virtual std::string returnSubUrl() const { return {}; }
  virtual std::optional<TaskResult> onResult(const Json& reply);

  // MD5 hex of the user name immediately followed by the password.
  static std::string getAuthByUsername(const std::string& username, const std::string& password);
  static std::string getLoginUrlByUsername(const std::string& username,
                                           const std::string& password);
  static std::string getLoginUrlByInviteCode(const std::string& username,
                                             const std::string& inviteCode);

  static constexpr const char* kRequestFailedText = "请求异常";

  // Deployment values the requests carry ("ios", "3.1.2", "5" by default).
  static std::string appPlatform();
  static std::string appVersion();
  static std::string platformType();
};

}  // namespace ql
