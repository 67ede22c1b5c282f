/*
 * Answers the subscription screens' fee queries from data/fees.json, keyed by the accountId
 * parameter. Each route looks the account up through one shared lookup and refuses when it is
 * absent. Usage and points are chosen by a year-month key built from the year and month
 * parameters.
 */
#include "testpeer/HallRoutes.h"

#include <string>

#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"

namespace ql::peer {
namespace {

Json feesData() {
  // An unreadable or non-object file leaves an empty object, so every account is refused.
  Json data = Json::parse(DemoSchool::dataFile("fees.json"), nullptr, false);
  return data.is_object() ? data : Json::object();
}

std::string monthKey(const std::string& year, const std::string& month) {
  // A one-digit month gets a leading zero: year "Y" with month "3" gives "Y-03".
  return year + "-" + (month.size() == 1 ? "0" + month : month);
}

}  // namespace

void installHallRoutes(HttpServer& app, const DemoSchool&) {
  const Json fees = feesData();
  // Each route holds its own copy of this lambda and of fees. The returned pointer aims into that
  // copy and is valid for the call.
  auto of = [fees](const Request& r) -> const Json* {
    auto it = fees.find(r.param("accountId").value_or(""));
    return it == fees.end() ? nullptr : &*it;
  };
  app.route("POST", "/lb/getBusinessPaln.htm", [of](const Request& r) {
    const Json* account = of(r);
    if (!account) return Reply::failure("未查询到订购信息");
    return Reply::success((*account)["businessPlan"]);
  });
  app.route("POST", "/lb/familyGroupInfo.htm", [of](const Request& r) {
    const Json* account = of(r);
    if (!account) return Reply::failure("未查询到家庭网信息");
    // An account without familyGroup reports 2.
    return Reply::success({{"familyGroup", account->value("familyGroup", 2)}});
  });
  app.route("POST", "/lb/unsubscribeGroupMember.htm", [of](const Request& r) {
    if (!of(r)) return Reply::failure("未订购套餐");
    return Reply::success({{"message", "退订申请已提交"}});
  });
  // Months without data count zero.
  app.route("POST", "/lb/getCalledMinutes.htm", [of](const Request& r) {
    const Json* account = of(r);
    if (!account) return Reply::failure("未订购套餐");
    const std::string key = monthKey(r.param("year").value_or(""), r.param("month").value_or(""));
    const Json usage = account->value("usage", Json::object());
    return Reply::success(usage.value(key, Json{{"messageTypeSmsCount", 0},
                                                {"stakeoutSmsCount", 0},
                                                {"totalFamilyPhoneTime", 0},
                                                {"useredFamilyPhoneTime", 0}}));
  });
  // The records of the asked month; the total is the account's.
  app.route("POST", "/user/getUserIntegral.htm", [of](const Request& r) {
    const Json* account = of(r);
    if (!account) return Reply::failure("未查询到积分");
    const Json integral = account->value("integral", Json::object());
    const std::string key = monthKey(r.param("year").value_or(""), r.param("month").value_or(""));
    Json result = Json::array();
    for (const auto& record : integral.value("records", Json::array())) {
      // rfind at position 0 is a prefix test, so key "Y-03" keeps the records whose time starts
      // with it.
      if (record.value("time", "").rfind(key, 0) == 0) result.push_back(record);
    }
    // The total defaults to the string "0", not a number.
    return Reply::success({{"total", integral.value("total", Json("0"))}, {"result", result}});
  });
}

}  // namespace ql::peer
