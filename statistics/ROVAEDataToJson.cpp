/*
 * Parses bytes as JSON and accepts only an array or an object at the top; a scalar or a parse
 * error is logged and gives none.
 */
#include "statistics/ROVAEDataToJson.h"

#include "platform/Json.h"
#include "platform/log/Log.h"

namespace ql {

std::optional<Json> ROVAEDataToJson::rovae_JSONObject(std::string_view bytes) {
  try {
    Json value = Json::parse(bytes);
    if (value.is_structured()) return value;
    platform::Logger::writeRaw("JSON text did not start with array or object");
  } catch (const Json::exception& e) {
    platform::Logger::writeRaw(e.what());
  }
  return std::nullopt;
}

}  // namespace ql
