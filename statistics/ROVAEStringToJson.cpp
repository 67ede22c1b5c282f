/*
 * Checks that text is valid UTF-8, logging a fixed message and giving none if not, then hands
 * parsing to ROVAEDataToJson.
 */
#include "statistics/ROVAEStringToJson.h"

#include "foundation/Utf16.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "statistics/ROVAEDataToJson.h"

namespace ql {

std::optional<Json> ROVAEStringToJson::rovae_JSONObject(const std::string& text) {
  if (!Utf16::isValidUtf8(text)) {
    platform::Logger::writeRaw("It is not in UTF-8 encoding!");
    return std::nullopt;
  }
  return ROVAEDataToJson::rovae_JSONObject(text);
}

}  // namespace ql
