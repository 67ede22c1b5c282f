#include "foundation/TavuApiHttpUrlString.h"

#include "foundation/KeyUtils.h"
#include "foundation/SecurityUtils.h"
#include "foundation/StringUtils.h"
#include "platform/config/Config.h"

namespace ql {

std::optional<Json> TavuApiHttpUrlString::createParamsPOST(const Json& params) {
  if (!params.is_object()) return std::nullopt;
  auto& config = platform::Config::shared();
  Json out = params;
  out.erase("securyKey");
  out["platformType"] = config.string("platformType", "5");
  out["deviceNumber"] = KeyUtils::setKeyChainValue();
  out["appVersion"] = config.string(platform::Config::kAppVersion, "3.1.2");
  auto signature = SecurityUtils::createSecureKey(out);
  if (!signature) return std::nullopt;
  out["securyKey"] = *signature;
  return out;
}

std::optional<std::string> TavuApiHttpUrlString::createHttpUrlGET(const std::string& path,
                                                                  const Json& params) {
  auto completed = createParamsPOST(params);
  if (!completed) return std::nullopt;
  std::string url = platform::Config::shared().string(platform::Config::kAppServer) + path + "?";
  for (const auto& item : completed->items()) {
    url += StringUtils::urlEncode(item.key());
    url += '=';
    url += StringUtils::urlEncode(StringUtils::toString(item.value()));
    url += '&';
  }
  return url;
}

}  // namespace ql
