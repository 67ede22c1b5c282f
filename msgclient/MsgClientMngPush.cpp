// Push-channel binding: tells the application server which push ids belong to the logged-in
// account, and withdraws them at logout. Only the logged-in account is ever named.
#include "foundation/HttpRequest.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Validators.h"
#include "msgclient/MsgAccount.h"
#include "msgclient/MsgClientMng.h"
#include "platform/log/Log.h"
#include "platform/services/PushService.h"

namespace ql {
namespace {

// The six form fields, or none when the account or a push id is missing.
std::optional<Json> pushParams() {
  auto account = MsgAccount::accountId();
  auto& push = platform::PushService::shared();
  const std::string userId = push.userId();
  const std::string channelId = push.channelId();
  if (!account || Validators::isEmpty(userId) || Validators::isEmpty(channelId))
    return std::nullopt;
  Json params = {{"accountId", *account},
                 {"puserId", userId},
                 {"channelId", channelId},
                 {"platformType", "5"},
                 {"version", "1"}};
  return TavuApiHttpUrlString::signedBody(std::move(params));
}

}  // namespace

void MsgClientMng::bindPushInfo() {
  if (Validators::isNotEmpty(platform::PushService::shared().userId())) {
    bindServrePushInfo();
    return;
  }
  std::weak_ptr<MsgClientMng> weak = weak_from_this();
  platform::PushService::shared().bindChannel([weak](const std::optional<std::string>& error) {
    auto self = weak.lock();
    if (!self || error) return;
    self->bindServrePushInfo();
  });
}

void MsgClientMng::bindServrePushInfo() {
  auto params = pushParams();
  if (!params) return;
  HttpRequest::sharedHttpRequest().post(
      "/push/bind.htm", params,
      [](bool success, const std::optional<Json>&) {
        if (success) QL_LOGI("push channel bound");
      },
      false);
}

void MsgClientMng::unBindPushInfo() {
  if (!MsgAccount::accountId()) return;
  if (!TavuAppUtils::hasConnected()) return;
  auto params = pushParams();
  if (!params) return;
  HttpRequest::sharedHttpRequest().post("/push/unBind.htm", params,
                                        [](bool success, const std::optional<Json>&) {
                                          if (success) QL_LOGI("push channel unbound");
                                        });
}

}  // namespace ql
