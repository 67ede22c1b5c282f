/*
 * Registers the contacts screen's two routes. Dialling succeeds only when toUserId equals some
 * account's user id. The invitation SMS always succeeds, but its signature is checked over five
 * named fields.
 */
#include "testpeer/ContactRoutes.h"

#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {

void installContactRoutes(HttpServer& app, const DemoSchool& school) {
  // The handler keeps a pointer, not a copy, so the school must outlive every dial request the
  // server answers.
  const DemoSchool* self = &school;
  app.route("POST", "/lb/lbClickDial.htm", [self](const Request& r) {
    const std::string to = r.param("toUserId").value_or("");
    for (const auto& a : self->data()["accounts"]) {
      if (a["user"].value("id", "") == to) return Reply::success({{"message", "已呼叫"}});
    }
    return Reply::failure("对方号码不可用");
  });
  app.route("POST", "/android/inviteLbOpenSendSms.htm", [](const Request&) {
    return Reply::success({{"message", "邀请短信已发送"}});
  });
  app.setSignature(
      "POST", "/android/inviteLbOpenSendSms.htm",
      SignatureRule::over({"accountId", "sendContent", "from", "toAccountIdStr", "phoneStrs"}));
}

}  // namespace ql::peer
