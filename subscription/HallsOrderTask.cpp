/*
 * Business-hall order requests, sent as form POSTs through the shared HTTP client. There are two
 * guest calls, which send the configured guest account and the phone in Base64 and need no login.
 * There are three teacher calls, which send the logged-in user's account id and run only when that
 * user is a class-charge teacher. A guest call with a missing input shows a toast and completes
 * with a failure reply that carries the toast text. A teacher call without the right completes
 * with (false, nullopt) and sends nothing.
 */
#include "subscription/HallsOrderTask.h"

#include <utility>

#include "foundation/SecurityUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/ToastHook.h"
#include "platform/config/Config.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

// The HTTP completion is wrapped so that an empty callback is skipped instead of called.
void send(const char* path, const Json& params, HallsOrderTask::Callback callback) {
  HttpRequest::sharedHttpRequest().post(
      path, params, [callback = std::move(callback)](bool ok, std::optional<Json> reply) {
        if (callback) callback(ok, std::move(reply));
      });
}

// The guest's parameters: the configured guest id and the phone in Base64.
Json guestParams(const std::string& phone) {
  Json params = Json::object();
  params["accountId"] = platform::Config::shared().string("hallsGuestAccountId");
  params["phone"] = SecurityUtils::base64Encode(phone);
  // Signed over the guest's two members only; the order's own members follow unsigned.
  return TavuApiHttpUrlString::signedBody(std::move(params));
}

// A refused guard tells the user and still completes, so a waiting screen can go on.
void refuse(const char* text, const HallsOrderTask::Callback& callback) {
  ToastHook::show(text, ToastHook::kDurationShort);
  // The reply imitates a server refusal: "success" "0" and the toast text as "message".
  if (callback) callback(false, Json{{"success", "0"}, {"message", text}});
}

std::shared_ptr<LoginedUser> classChargeTeacher() {
  auto user = LoginedUser::getLoginedUser();
  // Returns the user only when logged in as a class-charge teacher; a parent or nobody gives null.
  return user && user->isClassChargeTeacherBOOL() ? user : nullptr;
}

Json teacherParams(const LoginedUser& user) {
  Json params = Json::object();
  params["accountId"] = user.accountId.value_or("");
  return params;
}

}  // namespace

void HallsOrderTask::getAdcOrderInfo(const std::optional<std::string>& phone, Callback callback) {
  // The guest query runs the same whether or not a user is logged in.
  if (!phone) return refuse(kNoPhoneText, callback);
  send("/act/getAdcOrderInfo.htm", guestParams(*phone), std::move(callback));
}

void HallsOrderTask::addExHallsOrder(const std::optional<std::string>& phone,
                                     const std::optional<std::string>& classId,
                                     const std::optional<std::string>& studentName,
                                     const std::optional<std::string>& serviceId,
                                     Callback callback) {
  // The guards run in the order phone, student name, class, package, so only the first missing
  // value is reported. Empty strings count as present and are sent.
  if (!phone) return refuse(kNoPhoneText, callback);
  if (!studentName) return refuse(kNoStudentNameText, callback);
  if (!classId) return refuse(kNoClassText, callback);
  if (!serviceId) return refuse(kNoPackageText, callback);
  // Appended after signing, so these three members follow the signed key in the body and the key
  // does not cover them.
  Json params = guestParams(*phone);
  params["serviceId"] = *serviceId;
  params["classId"] = *classId;
  params["studentName"] = *studentName;
  send("/act/addExHallsOrder.htm", params, std::move(callback));
}

void HallsOrderTask::getUnAuditCount(Callback callback) {
  // A missing right means no request and no toast.
  auto user = classChargeTeacher();
  if (!user) {
    if (callback) callback(false, std::nullopt);
    return;
  }
  send("/act/getUnAuditCount.htm", TavuApiHttpUrlString::signedBody(teacherParams(*user)),
       std::move(callback));
}

void HallsOrderTask::getHallsOrderList(Callback callback) {
  auto user = classChargeTeacher();
  if (!user) {
    if (callback) callback(false, std::nullopt);
    return;
  }
  send("/act/getHallsOrderList.htm", TavuApiHttpUrlString::signedBody(teacherParams(*user)),
       std::move(callback));
}

void HallsOrderTask::auditOrder(const std::optional<std::string>& orderId, int state,
                                Callback callback) {
  // The decision needs the same right as the list it comes from.
  auto user = classChargeTeacher();
  // A missing order id is refused the same way as a missing right.
  if (!user || !orderId) {
    if (callback) callback(false, std::nullopt);
    return;
  }
  Json params = teacherParams(*user);
  params["orderId"] = *orderId;
  // For example, states 0 and 3 go out as "1", and 2 stays "2".
  params["state"] = std::to_string(state == 1 || state == 2 ? state : 1);
  send("/act/auditOrder.htm", TavuApiHttpUrlString::signedBody(std::move(params)),
       std::move(callback));
}

}  // namespace ql
