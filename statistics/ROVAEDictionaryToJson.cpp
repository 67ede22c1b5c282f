#include "statistics/ROVAEDictionaryToJson.h"

#include "platform/Json.h"
#include "statistics/ROVAEArrayToJson.h"

namespace ql {

std::string ROVAEDictionaryToJson::rovae_JSONData(const Json& dict) {
  if (!dict.is_object()) return {};
  return ROVAEArrayToJson::prettyText(dict).value_or(std::string());
}

std::string ROVAEDictionaryToJson::rovae_JSONString(const Json& dict) {
  // The bytes come from the JSON writer, which only writes UTF-8.
  return rovae_JSONData(dict);
}

}  // namespace ql
