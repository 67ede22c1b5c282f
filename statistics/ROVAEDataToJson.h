#pragma once
// Parsing JSON bytes. Failures give none and always write the parser's description to the log,
// whatever the component's log switch says.
#include <optional>
#include <string>
#include <string_view>

#include "platform/Json.h"

namespace ql {

class ROVAEDataToJson {
 public:
  // Only an array or an object is accepted at the top level.
  static std::optional<Json> rovae_JSONObject(std::string_view bytes);
  // The same: C++ values are always modifiable copies.
  static std::optional<Json> rovae_mJSONObject(std::string_view bytes) {
    return rovae_JSONObject(bytes);
  }
};

}  // namespace ql
