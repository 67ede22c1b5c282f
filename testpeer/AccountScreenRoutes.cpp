/*
 * Registers the account-screen and one-shot routes in three groups. Most one-shot routes give
 * fixed replies; the class list, the linked accounts and the experience code are built from the
 * request and a copy of the demo school. The order routes share one Orders record, loaded once
 * from orders.json and guarded by its mutex. Only auditOrder changes that record, so a decision
 * shows in later counts and lists on the same server. The upload routes check the avatar's query
 * signature and number each avatar reply with a counter.
 */
#include "testpeer/AccountScreenRoutes.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {
namespace {

// The pending applications, changed by the teachers' decisions.
struct Orders {
  // Held by each order route that reads or changes data, for the whole of that access.
  std::mutex mutex;
  Json data;
};

// Parses without exceptions: a missing or malformed file, or one that is not a JSON object, falls
// back to empty hall orders and no pending applications.
Json ordersData() {
  Json data = Json::parse(DemoSchool::dataFile("orders.json"), nullptr, false);
  return data.is_object() ? data
                          : Json{{"hallOrders", Json::object()}, {"pending", Json::object()}};
}

// Standard base64 decoding that stops at the first character outside the alphabet, such as '='
// padding. bits counts the undelivered bits less 8. For "QQ==", the first 'Q' (16) leaves bits at
// -2; the second makes value 1040 and bits 4, so 1040>>4 = 65 ('A') is written; then '=' ends the
// loop.
std::string base64Decode(const std::string& text) {
  static const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  int value = 0, bits = -8;
  for (char c : text) {
    const auto pos = alphabet.find(c);
    if (pos == std::string::npos) break;
    value = (value << 6) + static_cast<int>(pos);
    bits += 6;
    if (bits >= 0) {
      out.push_back(static_cast<char>((value >> bits) & 0xFF));
      bits -= 8;
    }
  }
  return out;
}

// Checks "securyKey" over the named parameters only (others travel unsigned).
bool signedOver(const Request& r, std::initializer_list<const char*> names,
                const std::string& append) {
  // A named parameter missing from the request is signed as an empty string.
  Params signedParams;
  for (const char* n : names) signedParams.emplace_back(n, r.param(n).value_or(""));
  return r.param("securyKey") == signatureOf(signedParams, append);
}

// Returns the name of the first class with that id across all grades; an unknown id gives an empty
// name.
std::string className(const DemoSchool& school, const std::string& classId) {
  for (const auto& g : school.data()["grades"]) {
    for (const auto& c : g["classes"]) {
      if (c.value("classId", "") == classId) return c.value("className", "");
    }
  }
  return "";
}

void installOneShotRoutes(HttpServer& app, const DemoSchool& school) {
  const DemoSchool self = school;
  app.reply("POST", "/api/getClientInvite.htm",
            Reply::success({{"content", "我在用青萝学，邀请您一起加入：{url}"}}));
  app.route("POST", "/user/registerExperienceUser.htm", [](const Request& r) {
    // The code is "E" followed by the class id as sent, e.g. "E12"; the class itself is not looked
    // up.
    const std::string code = "E" + r.param("classId").value_or("");
    return Reply::success({{"code", code},
                           {"message",
                            {{"inventCode", code},
                             {"moreInventText", "扫码下载青萝学，班级消息不错过。"},
                             {"oneToOneInventText", "邀请您加入班级群聊！"}}}});
  });
  // The teacher's classes: "classList" by course, "objectList" once per class with its name.
  app.route("POST", "/clazz/getClassesByTeacherID.htm", [self](const Request& r) {
    Json classes = Json::array(), objects = Json::array();
    // A class taught in two courses gets two classList entries but only one objectList entry,
    // since the set keeps the first.
    std::set<std::string> listed;
    for (const auto& a : self.data()["accounts"]) {
      if (a["user"].value("accountId", "") != r.param("accountId").value_or("")) continue;
      for (const auto& c : a.value("courses", Json::array())) {
        classes.push_back(Json{{"classId", c["classId"]}, {"course", c["course"]}});
        const std::string id = c.value("classId", "");
        if (listed.insert(id).second) {
          objects.push_back(Json{{"classId", id}, {"className", className(self, id)}});
        }
      }
    }
    return Reply::success({{"classList", classes}, {"objectList", objects}});
  });
  app.reply("POST", "/api/modifyRelation.htm", Reply::success({{"message", "修改成功"}}));
  // Signed over the fixed account id, which the request also carries as its "accountId".
  app.reply("POST", "/extend/getMpGroupBlessMsgList.htm",
            Reply::success({{"list", Json::array({"新年快乐", "节日快乐"})}}));
  app.reply("POST", "/extend/getMsgAndBonusDetail.htm", Reply::success({{"bonus", 0}}));
  app.reply("POST", "/group/getMpGroupById.htm", Reply::success({{"group", Json::object()}}));
  app.reply("POST", "/datamining/uploadBannerMining.htm", Reply::success());
  app.setSignature("POST", "/qmr/app/addRenRenShareRedPacket.htm", SignatureRule::none());
  app.reply("POST", "/qmr/app/addRenRenShareRedPacket.htm", Reply::success());
  app.route("POST", "/api/getDudOzSign.htm", [](const Request& r) {
    return Reply::success({{"sign", "S-" + r.param("accountId").value_or("")}});
  });
  app.setSignature("POST", "/interface/activity/7/add_chance", SignatureRule::none());
  app.reply("POST", "/interface/activity/7/add_chance",
            Reply::json(Json{{"status", 200}, {"success", "1"}}));

  // The linked accounts, with the password the switch logs in with.
  app.route("POST", "/user/querySameAccountsByAccountId.htm", [self](const Request& r) {
    const auto users = self.sameAccounts(r.param("accountId").value_or(""));
    if (users.empty()) return Reply::failure("账号不存在");
    Json list = Json::array();
    // u is a copy, so the password is added only to the reply's list.
    for (auto u : users) {
      u["password"] = self.password(u.value("accountId", ""));
      list.push_back(u);
    }
    return Reply::success({{"users", list}});
  });
}

void installOrderRoutes(HttpServer& app) {
  // One record shared by all order routes of this server, so decisions persist from one request to
  // the next.
  auto orders = std::make_shared<Orders>();
  orders->data = ordersData();

  app.route("POST", "/act/getAdcOrderInfo.htm", [orders](const Request& r) {
    // The phone arrives base64-encoded and is decoded to its key in hallOrders; a phone with no
    // entry gets an empty list.
    const std::string phone = base64Decode(r.param("phone").value_or(""));
    std::lock_guard lock(orders->mutex);
    return Reply::success({{"data", orders->data["hallOrders"].value(phone, Json::array())}});
  });
  // Signed over accountId and phone only; the class, name and package follow unsigned.
  app.setSignature("POST", "/act/addExHallsOrder.htm", SignatureRule::none());
  app.route("POST", "/act/addExHallsOrder.htm", [](const Request& r) {
    // The signature appends the account id as well. An accepted order is answered without being
    // recorded anywhere.
    if (!signedOver(r, {"accountId", "phone"}, r.param("accountId").value_or(""))) {
      return HttpServer::signatureRefusal();
    }
    return Reply::success({{"message", "开通成功"}});
  });
  // Looks up an account's pending classes, or an empty array when there are none; its callers take
  // the mutex before calling it.
  auto pendingOf = [orders](const std::string& accountId) {
    return orders->data["pending"].value(accountId, Json::array());
  };
  app.route("POST", "/act/getUnAuditCount.htm", [orders, pendingOf](const Request& r) {
    std::lock_guard lock(orders->mutex);
    int total = 0, waiting = 0;
    // Counts every order of every class, and those in state 0 as waiting. For example, orders in
    // states 0, 1 and 0 give totalCount 3 and unAuditCount 2; an order without a state counts only
    // toward the total.
    for (const auto& c : pendingOf(r.param("accountId").value_or(""))) {
      for (const auto& o : c["orders"]) {
        ++total;
        if (o.value("state", -1) == 0) ++waiting;
      }
    }
    return Reply::success({{"totalCount", total}, {"unAuditCount", waiting}});
  });
  app.route("POST", "/act/getHallsOrderList.htm", [orders, pendingOf](const Request& r) {
    std::lock_guard lock(orders->mutex);
    return Reply::success({{"data", pendingOf(r.param("accountId").value_or(""))}});
  });
  app.route("POST", "/act/auditOrder.htm", [orders](const Request& r) {
    std::lock_guard lock(orders->mutex);
    const std::string account = r.param("accountId").value_or("");
    // An account with no pending entry may decide nothing.
    if (!orders->data["pending"].contains(account)) return Reply::failure("无权操作");
    for (auto& c : orders->data["pending"][account]) {
      for (auto& o : c["orders"]) {
        if (o.value("id", "") != r.param("orderId").value_or("")) continue;
        // Only a state-0 order can be decided, so a second decision on the same order is refused.
        // The new state comes from the request, with 1 when it is absent.
        if (o.value("state", -1) != 0) return Reply::failure("该申请已处理");
        o["state"] = std::stoi(r.param("state").value_or("1"));
        return Reply::success();
      }
    }
    // No order with that id exists under this account.
    return Reply::failure("申请不存在");
  });
}

void installUploadRoutes(HttpServer& app, const DemoSchool& school) {
  const DemoSchool self = school;
  // Signed over the query's account id alone; the form fields travel unsigned.
  app.setSignature("POST", "/user/uploadAvatar.htm", SignatureRule::none());
  auto versions = std::make_shared<std::atomic<int>>(0);
  // Takes accountId and securyKey from the query only, with the last occurrence winning. An
  // unknown account or a request without parts fails. The reply is kAvatarFolder, the user's id,
  // "_60.jpg?v=" and a counter shared by every account on this server: the first upload gets v=1,
  // the next v=2.
  app.route("POST", "/user/uploadAvatar.htm", [self, versions](const Request& r) {
    Params query = r.query;
    std::string accountId, key;
    for (const auto& [k, v] : query) {
      if (k == "accountId") accountId = v;
      if (k == "securyKey") key = v;
    }
    if (key != signatureOf({{"accountId", accountId}})) return HttpServer::signatureRefusal();
    auto user = self.user(accountId);
    if (!user || r.parts.empty()) return Reply::failure("上传失败");
    return Reply::success({{"message", std::string(kAvatarFolder) + user->value("id", "") +
                                           "_60.jpg?v=" + std::to_string(++*versions)}});
  });
  // Both picture routes answer the same address, whatever is uploaded.
  for (const char* path : {"/uploadImage.htm", "/api/uploadClassAlbum.htm"}) {
    app.setSignature("POST", path, SignatureRule::none());
    app.reply("POST", path, Reply::success({{"message", "/res/upload/1.jpg"}}));
  }
}

}  // namespace

void installAccountScreenRoutes(HttpServer& app, const DemoSchool& school) {
  installOneShotRoutes(app, school);
  installOrderRoutes(app);
  installUploadRoutes(app, school);
}

}  // namespace ql::peer
