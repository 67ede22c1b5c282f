/*
 * Registers the password change, forgotten-password and registration routes on an HTTP server,
 * each answering from a copy of the demo school. The password change is signed and checks, in
 * order, that the account exists, that the current password matches and that the new one is not
 * empty. It changes nothing stored. The forgotten-password request is unsigned and only looks for
 * the username. The two registration pages are fixed HTML: the first links to the second, which
 * links to the app's closeRegister URL.
 */
#include "testpeer/LoginFlowRoutes.h"

#include <fmt/format.h>

#include <string>

#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {

void installLoginFlowRoutes(HttpServer& app, const DemoSchool& school) {
  // Each lambda captures its own copy by value, so the routes keep working after the caller's
  // school object is gone.
  const DemoSchool self = school;

  // Signed over accountId, password and newPassword; the current password must be the account's.
  app.setSignature("POST", "/android/modifyPasswordV2.htm", SignatureRule::required());
  app.route("POST", "/android/modifyPasswordV2.htm", [self](const Request& r) {
    const std::string accountId = r.param("accountId").value_or("");
    if (!self.user(accountId)) return Reply::failure("账号不存在");
    if (r.param("password").value_or("") != self.password(accountId)) {
      return Reply::failure("当前密码错误");
    }
    if (r.param("newPassword").value_or("").empty()) return Reply::failure("新密码不能为空");
    return Reply::success({{"message", "密码修改成功"}});
  });

  app.setSignature("POST", "/android/forgetPassword.htm", SignatureRule::none());
  app.route("POST", "/android/forgetPassword.htm", [self](const Request& r) {
    const std::string name = r.param("username").value_or("");
    // The username is matched against every account's user record, and the first match ends the
    // search. An empty name matches only an account whose username is missing or empty.
    for (const auto& a : self.data()["accounts"]) {
      if (a["user"].value("username", "") == name) return Reply::success();
    }
    return Reply::failure("用户不存在");
  });

  const auto page = [](const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body>" + body + "</body></html>";
  };
  app.serveFile(kRegisterPagePath,
                page("注册新用户", fmt::format("<a href=\"{}\">下一步</a>", kRegisterStep2Path)),
                "text/html;charset=UTF-8");
  app.serveFile(kRegisterStep2Path,
                page("完成注册", "<a href=\"qingluo://app?module=closeRegister\">完成</a>"),
                "text/html;charset=UTF-8");
}

}  // namespace ql::peer
