/*
 * Builds the configurations of the app's two statistics events and hands them to
 * ROVAExpressService. Both triggers read the logged-in record through LoginedUser::getLoginedUser,
 * map its id, type and region with the shared userFields, and add the province code from
 * configuration. The launch trigger goes through startWithAppkey, which also writes the start
 * line; the logged-in trigger goes through statisticsWithConfigure. Each trigger turns the
 * component's log switch on before it sends.
 */
#include "statistics/ROVAExpressManager.h"

#include "platform/Json.h"
#include "platform/config/Config.h"
#include "statistics/ROVAExpressService.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

std::string provinceCode() {
  // When configuration holds no value under kProvinceKey, the fallback "430000" is sent.
  return platform::Config::shared().string(ROVAExpressManager::kProvinceKey, "430000");
}

Json userFields(const LoginedUser& user) {
  Json config = Json::object();
  // An absent id is sent blank, and the component makes it "0".
  config["userId"] = user.userId.value_or("");
  config["userType"] = ROVAExpressManager::getUserType(user);
  // An absent region leaves "city" out, and the component sends "".
  if (user.regionId) config["city"] = *user.regionId;
  return config;
}

}  // namespace

// The rules are tried in order with exact string matches, so the admin flag wins over every owner
// type: owner "3" with admin gives "6", and so does an unknown owner "9" with admin, while "02"
// matches nothing and gives "".
std::string ROVAExpressManager::getUserType(const LoginedUser& user) {
  const std::string owner = user.ownerType.value_or("");
  const bool admin = user.isSchoolAdminBOOL();
  if (owner == "2" && !admin) return "1";
  if (admin) return "6";
  if (owner == "3") return "3";
  if (owner == "1") return "2";
  return "";
}

void ROVAExpressManager::runROVAExpressService() {
  auto user = LoginedUser::getLoginedUser();
  // A stored automatic login: a record exists and its automatic login is on.
  const bool storedAutoLogin = user && user->isAutoLogin();
  Json config = Json::object();
  config["appId"] = "113";
  config["actionId"] = "113001";
  if (storedAutoLogin) {
    // update overwrites the three user keys; with no region, "city" is missing from the
    // configuration rather than set to "0".
    config.update(userFields(*user));
  } else {
    config["userId"] = "0";
    config["userType"] = "0";
    config["city"] = "0";
  }
  config["province"] = provinceCode();
  // startWithAppkey writes its start line only while the switch is on, so the switch has to be on
  // before that call.
  ROVAExpressService::logFlags(true);
  ROVAExpressService::startWithAppkey(platform::Config::shared().string(kAppKeyKey, "pelmox"),
                                      config);
}

void ROVAExpressManager::runROVAExpressServiceLogined() {
  auto user = LoginedUser::getLoginedUser();
  // Without a record, nothing is queued and the log switch is left as it was.
  if (!user) return;
  Json config = Json::object();
  config["appId"] = "108";
  config["actionId"] = "108004";
  config.update(userFields(*user));
  config["province"] = provinceCode();
  ROVAExpressService::logFlags(true);
  // statisticsWithConfigure only forwards to statisticsWithParams, so this event writes no start
  // line.
  ROVAExpressService::statisticsWithConfigure(config);
}

}  // namespace ql
