#pragma once
// Parsing JSON text. Failures give none and always write their reason to the log, whatever the
// component's log switch says.
#include <optional>
#include <string>

#include "platform/JsonFwd.h"

namespace ql {

class ROVAEStringToJson {
 public:
  // A text that is not UTF-8 logs "It is not in UTF-8 encoding!"; a parse failure logs the
  // parser's description. Only an array or an object is accepted at the top level.
  static std::optional<Json> rovae_JSONObject(const std::string& text);
};

}  // namespace ql
