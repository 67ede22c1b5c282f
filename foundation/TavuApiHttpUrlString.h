#pragma once
// Builders of a signed GET link and of a signed POST parameter set for the application server.
#include <optional>
#include <string>

#include "platform/Json.h"

namespace ql {

class TavuApiHttpUrlString {
 public:
  // The parameters completed with "platformType", "deviceNumber", "appVersion" and "securyKey"
  // (the signature over the other pairs). None when they cannot be signed (no "accountId").
  static std::optional<Json> createParamsPOST(const Json& params);
  // Base address + path + "?" + "k=v&" per completed pair, in order. Keys and values are
  // percent-encoded one by one (the signature covers the raw values); the text ends with "&".
  static std::optional<std::string> createHttpUrlGET(const std::string& path, const Json& params);
};

}  // namespace ql
