#pragma once
// A dictionary as pretty-printed JSON text or bytes.
#include <string>

#include "platform/JsonFwd.h"

namespace ql {

class ROVAEDictionaryToJson {
 public:
  // Pretty-printed UTF-8 bytes; empty when the value cannot be written (not a dictionary, or a
  // text that is not UTF-8).
  static std::string rovae_JSONData(const Json& dict);
  // The same bytes as text: "" when writing failed.
  static std::string rovae_JSONString(const Json& dict);
};

}  // namespace ql
