#include "statistics/ROVAExpressManager.h"

#include "platform/Json.h"
#include "platform/config/Config.h"
#include "statistics/ROVAExpressService.h"

namespace ql {
namespace {

ROVAExpressManager::UserSource& userSource() {
  static ROVAExpressManager::UserSource source;
  return source;
}

std::optional<ROVAEUser> currentUser() {
  auto& source = userSource();
  return source ? source() : std::nullopt;
}

std::string provinceCode() {
  return platform::Config::shared().string(ROVAExpressManager::kProvinceKey, "430000");
}

Json userFields(const ROVAEUser& user) {
  Json config = Json::object();
  config["userId"] = user.userId;
  config["userType"] = ROVAExpressManager::getUserType(user);
  // A missing region leaves "city" out, and the component sends "".
  if (user.regionId) config["city"] = *user.regionId;
  return config;
}

}  // namespace

void ROVAExpressManager::setUserSource(UserSource source) { userSource() = std::move(source); }

std::string ROVAExpressManager::getUserType(const ROVAEUser& user) {
  if (user.ownerType == "2" && !user.schoolAdmin) return "1";
  if (user.schoolAdmin) return "6";
  if (user.ownerType == "3") return "3";
  if (user.ownerType == "1") return "2";
  return "";
}

void ROVAExpressManager::runROVAExpressService() {
  auto user = currentUser();
  Json config = Json::object();
  config["appId"] = "113";
  config["actionId"] = "113001";
  if (user && user->autoLogin) {
    config.update(userFields(*user));
  } else {
    config["userId"] = "0";
    config["userType"] = "0";
    config["city"] = "0";
  }
  config["province"] = provinceCode();
  ROVAExpressService::logFlags(true);
  ROVAExpressService::startWithAppkey(platform::Config::shared().string(kAppKeyKey, "pelmox"),
                                      config);
}

void ROVAExpressManager::runROVAExpressServiceLogined() {
  auto user = currentUser();
  if (!user) return;
  Json config = Json::object();
  config["appId"] = "108";
  config["actionId"] = "108004";
  config.update(userFields(*user));
  config["province"] = provinceCode();
  ROVAExpressService::logFlags(true);
  ROVAExpressService::statisticsWithConfigure(config);
}

}  // namespace ql
