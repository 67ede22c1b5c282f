/*
 * Registers the demo login flow on the application server: invite-code and SMS-code logins that
 * find accounts by username in the demo school's data, a login report with its own MD5 check and a
 * growing log id, password re-validation and a comma-separated account lookup. It also registers
 * unsigned test routes for uploads, a fixed binary download, a failing JSON download and a delayed
 * reply. Each route that reads the school holds its own copy of it.
 */
#include "testpeer/AccountRoutes.h"

#include <atomic>
#include <memory>
#include <string>

#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {
namespace {

// Collects the user of every account whose username equals the given one, so one username can
// yield several users; no match gives an empty array.
Json usersNamed(const DemoSchool& school, const std::string& username) {
  Json out = Json::array();
  for (const auto& a : school.data()["accounts"]) {
    if (a["user"].value("username", "") == username) out.push_back(a["user"]);
  }
  return out;
}

// Strings come back bare, null as "", and anything else as its JSON text, e.g. the number 2 as
// "2"; so queryAccounts reads ownerType whether it is stored as a string or a number.
std::string text(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump();
}

}  // namespace

void installAccountRoutes(HttpServer& app, const DemoSchool& school) {
  const DemoSchool self = school;

  app.setSignature("*", "/api/loginByInviteCode.htm", SignatureRule::none());
  app.route("*", "/api/loginByInviteCode.htm", [self](const Request& r) {
    Json users = usersNamed(self, r.param("username").value_or(""));
    // An unknown user and a wrong invite code get the same refusal.
    if (users.empty() || r.param("inviteCode") != kDemoInviteCode) {
      return Reply::failure("邀请码错误");
    }
    for (auto& u : users) {
      u["inviteCode"] = kDemoInviteCode;
      u["expPhone"] = u.value("phone", "");
    }
    return Reply::success({{"users", users}, {"expRestDays", "30"}});
  });

  // The SMS code request is signed over {"phone"} with the phone in the account id's place.
  app.setSignature("POST", "/api/sendPhoneVerifyCode.htm", SignatureRule::required("phone"));
  app.reply("POST", "/api/sendPhoneVerifyCode.htm", Reply::success({{"message", "验证码已发送"}}));

  app.setSignature("*", "/api/loginByVerifyCode.htm", SignatureRule::none());
  app.route("*", "/api/loginByVerifyCode.htm", [self](const Request& r) {
    Json users = usersNamed(self, r.param("username").value_or(""));
    // The code is checked before the user, so a wrong code for an unknown username reports the
    // code error.
    if (r.param("verifyCode") != kDemoVerifyCode) return Reply::failure("验证码错误");
    if (users.empty()) return Reply::failure("用户不存在");
    return Reply::success({{"users", users}});
  });

  // The login report signs MD5(account id + time), not the usual construction.
  app.setSignature("POST", "/api/logLogin.htm", SignatureRule::none());
  // Shared by every copy of the route on this server, so successive accepted reports get "L1",
  // "L2" and so on; a refused report takes no id.
  auto logIds = std::make_shared<std::atomic<int>>(0);
  app.route("POST", "/api/logLogin.htm", [logIds](const Request& r) {
    const std::string expected =
        md5Hex(r.param("accountId").value_or("") + r.param("time").value_or(""));
    if (r.param("securyKey") != expected) return HttpServer::signatureRefusal();
    return Reply::success({{"logId", "L" + std::to_string(++*logIds)}});
  });
  app.reply("POST", "/api/updateLoginLog.htm", Reply::success());

  app.route("POST", "/api/validateUserInfo.htm", [self](const Request& r) {
    auto user = self.user(r.param("accountId").value_or(""));
    if (!user) return Reply::failure("账号不存在");
    const std::string name =
        user->value("phone", "").empty() ? user->value("username", "") : user->value("phone", "");
    const std::string password = self.password(r.param("accountId").value_or(""));
    // The hash is over the phone when the user has one, otherwise over the username. A mismatch is
    // still a success reply, flagged passwordChanged "true", not a failure.
    if (md5Hex(name + password) != r.param("auth").value_or("")) {
      return Reply::success({{"userInfo", Json{{"passwordChanged", "true"}}}});
    }
    Json info = *user;
    info["regionId"] = info.value("realRegionId", "");
    info["passwordChanged"] = "false";
    info["unAuditCount"] = 0;
    return Reply::success({{"userInfo", info}});
  });

  app.route("POST", "/android/queryAccounts.htm", [self](const Request& r) {
    Json list = Json::array();
    std::string ids = r.param("ids").value_or("");
    size_t pos = 0;
    // Splits on commas: "a,b" looks up "a", then "b", and stops when pos reaches 4. Because pos
    // may equal the length, an empty list or a trailing comma also looks up an empty id. Ids
    // without a user are left out of the list.
    while (pos <= ids.size()) {
      size_t end = ids.find(',', pos);
      if (end == std::string::npos) end = ids.size();
      if (auto user = self.user(ids.substr(pos, end - pos))) {
        list.push_back(Json{{"accountId", (*user)["accountId"]},
                            {"id", (*user)["id"]},
                            {"userName", (*user)["username"]},
                            {"userRealName", (*user)["name"]},
                            {"ownerType", std::stoi(text((*user)["ownerType"]))},
                            {"headIcon", (*user)["headIcon"]}});
      }
      pos = end + 1;
    }
    return Reply::success({{"userList", list}});
  });

  app.reply("POST", "/api/uploadModuleMining.htm", Reply::success());

  // Test routes.
  app.setSignature("POST", "/test/upload.htm", SignatureRule::none());
  app.reply("POST", "/test/upload.htm", Reply::success());
  for (const char* path : {"/test/download.bin", "/test/download.json", "/test/delayed.htm"}) {
    app.setSignature("*", path, SignatureRule::none());
  }
  std::string bytes(kDemoDownloadSize, '\0');
  // Byte i is i*31 mod 251, so byte 10 is 59, and the pattern repeats every 251 bytes.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 % 251);
  app.reply("GET", "/test/download.bin", Reply::bytes(bytes, "application/octet-stream"));
  app.reply("GET", "/test/download.json", Reply::failure("文件不存在"));
  app.reply("*", "/test/delayed.htm", Reply::success());
  // Replies on the delayed route wait kDelayedRouteMillis before they go out.
  Fault late;
  late.delay = std::chrono::milliseconds(kDelayedRouteMillis);
  app.setFault("*", "/test/delayed.htm", late);
}

}  // namespace ql::peer
