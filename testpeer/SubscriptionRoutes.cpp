/*
 * Serves the subscription flow's unsigned routes: phone verification codes, fee packages, the
 * region, school, grade and class pickers read from road.json, and the appointment request. Issued
 * codes live in one process-wide table guarded by a mutex and keyed by server address and then
 * phone, so several peers in one process keep separate codes. issuedVerifyCode lets a test read a
 * code that the reply never shows. The road data is parsed once per install and shared by the
 * handlers through a shared pointer.
 */
#include "testpeer/SubscriptionRoutes.h"

#include <map>
#include <memory>
#include <mutex>

#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {
namespace {

// Codes per server (a test process may run more than one peer), then per phone.
struct Codes {
  std::mutex mutex;
  // These fields are read and written only under the mutex; the issued count spans all servers.
  std::map<const HttpServer*, std::map<std::string, std::string>> byServer;
  unsigned issued = 0;
};

Codes& codes() {
  // A function-local static, created on first use.
  static Codes c;
  return c;
}

Json roadData() {
  Json data = Json::parse(DemoSchool::dataFile("road.json"), nullptr, false);
  // Anything that is not an object, including a failed parse, becomes an empty object, so every
  // lookup below falls back to its default.
  return data.is_object() ? data : Json::object();
}

// Accepts exactly 11 characters, all ASCII digits.
bool isPhone(const std::string& phone) {
  if (phone.size() != 11) return false;
  for (char c : phone) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> issuedVerifyCode(const HttpServer& app, const std::string& phone) {
  auto& c = codes();
  std::lock_guard lock(c.mutex);
  auto server = c.byServer.find(&app);
  // Returns empty when this server never issued a code or never sent one to this phone; otherwise
  // returns a copy taken under the lock.
  if (server == c.byServer.end()) return std::nullopt;
  auto code = server->second.find(phone);
  if (code == server->second.end()) return std::nullopt;
  return code->second;
}

void installSubscriptionRoutes(HttpServer& app) {
  const auto data = std::make_shared<const Json>(roadData());
  const HttpServer* server = &app;
  // Captures app by reference, so it is used only while installing.
  auto unsigned_ = [&app](const char* method, const char* path) {
    app.setSignature(method, path, SignatureRule::none());
  };
  for (const char* path :
       {"/lb/sendVerifyCodeByPhone.htm", "/lb/validateVerifyCode.htm",
        "/lb/getLbFeeServiceList.htm", "/lb/getGradeAndClassList.htm", "/lb/getUnderRegions.htm",
        "/lb/getSchoolByRegionIdBySchoolName.htm", "/lb/getClazzBySchoolId.htm"}) {
    unsigned_("POST", path);
  }
  unsigned_("GET", "/lb/addAppointment.htm");

  // A new six-digit code per request; the reply never carries it.
  app.route("POST", "/lb/sendVerifyCodeByPhone.htm", [server](const Request& r) {
    const std::string phone = r.param("phone").value_or("");
    if (!isPhone(phone)) return Reply::failure("手机号码格式不正确");
    auto& c = codes();
    std::lock_guard lock(c.mutex);
    const unsigned n = ++c.issued;
    // The code always has six digits, from 100000 to 999999: the first code, sent to a phone
    // ending in '8' (character code 56), is 100000 + (7919 + 56) = 107975. A newer code replaces
    // the phone's earlier one.
    c.byServer[server][phone] = std::to_string(100000 + (n * 7919 + phone.back()) % 900000);
    return Reply::success({{"message", "验证码已发送"}});
  });
  app.route("POST", "/lb/validateVerifyCode.htm", [server](const Request& r) {
    const auto code = issuedVerifyCode(*server, r.param("phone").value_or(""));
    // A matched code is not removed, so it validates again until the next one is sent.
    if (!code || *code != r.param("verifyCode").value_or("")) return Reply::failure("验证码错误");
    return Reply::success();
  });
  app.route("POST", "/lb/getLbFeeServiceList.htm", [data](const Request&) {
    return Reply::success({{"feeServiceArray", data->value("packages", Json::array())}});
  });
  app.route("POST", "/lb/getGradeAndClassList.htm", [data](const Request& r) {
    const Json grades = data->value("grades", Json::object());
    auto it = grades.find(r.param("schoolId").value_or(""));
    // A known school's entry is returned as the whole reply data, not wrapped in "gradeList".
    if (it == grades.end()) return Reply::success({{"gradeList", Json::array()}});
    return Reply::success(*it);
  });
  app.route("POST", "/lb/getUnderRegions.htm", [data](const Request& r) {
    const Json regions = data->value("regions", Json::object());
    return Reply::success(
        {{"regions", regions.value(r.param("regionId").value_or(""), Json::array())}});
  });
  // A city's schools, or every city's for the province; filtered by text within the name.
  app.route("POST", "/lb/getSchoolByRegionIdBySchoolName.htm", [data](const Request& r) {
    const std::string region = r.param("regionId").value_or("");
    const std::string name = r.param("schoolName").value_or("");
    const Json schools = data->value("schools", Json::object());
    // The region itself comes first, then each region listed under it, so a province's request
    // collects its own schools and every city's schools.
    std::vector<std::string> cities{region};
    for (const auto& city : data->value("regions", Json::object()).value(region, Json::array())) {
      cities.push_back(city.value("regionId", ""));
    }
    Json found = Json::array();
    for (const auto& city : cities) {
      for (const auto& s : schools.value(city, Json::array())) {
        // An empty or missing schoolName matches every school.
        if (s.value("schoolName", "").find(name) != std::string::npos) found.push_back(s);
      }
    }
    return Reply::success({{"schools", found}});
  });
  app.route("POST", "/lb/getClazzBySchoolId.htm", [data](const Request& r) {
    const Json classes = data->value("classes", Json::object());
    return Reply::success(
        {{"clazzArray", classes.value(r.param("schoolId").value_or(""), Json::array())}});
  });
  // The peer's log keeps the raw target and the decoded pairs of every appointment.
  app.route("GET", "/lb/addAppointment.htm", [](const Request& r) {
    // Only an empty or missing bossProduct is refused.
    if (r.param("bossProduct").value_or("").empty()) return Reply::failure("请选择套餐");
    return Reply::success({{"message", "您的开通请求已受理，请留意短信通知"}});
  });
}

}  // namespace ql::peer
