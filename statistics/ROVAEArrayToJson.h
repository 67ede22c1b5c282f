#pragma once
// An array as JSON text: compact with every object's keys in ascending order (what the collector
// receives), or pretty-printed for reading.
#include <optional>
#include <string>

#include "platform/JsonFwd.h"

namespace ql {

class ROVAEArrayToJson {
 public:
  // Compact, keys of every object (nested ones too) sorted; "/" unescaped, non-ASCII as UTF-8.
  // None when the value is not an array or holds a text that is not UTF-8.
  static std::optional<std::string> rovae_toJSONString(const Json& array);
  static std::optional<std::string> rovae_toReadableJSONString(const Json& array);
  static std::optional<std::string> rovae_toJSONData(const Json& array);

  // Shared writers: none when a text is not UTF-8 (the JSON library refuses to write it).
  static std::optional<std::string> compactSortedText(const Json& value);
  static std::optional<std::string> prettyText(const Json& value);
};

}  // namespace ql
