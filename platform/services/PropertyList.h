#pragma once
// XML property lists (the platform's "plist" files) as JSON values: dictionaries, arrays, strings,
// integers, reals and booleans. Dates and data are read as their text. Used for the statistics
// queue file and the bundle's configuration lists.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/JsonFwd.h"

namespace ql::platform {

class PropertyList {
 public:
  // The value of a property-list document; none when it is not a well-formed property list.
  static std::optional<Json> parse(std::string_view xml);
  static std::optional<Json> read(const std::filesystem::path& file);

  // The XML document of a value. A null, which property lists cannot hold, is written as an empty
  // string.
  static std::string serialize(const Json& value);
  // Writes atomically (temp file and rename) with `mode`, creating missing folders.
  static bool write(const std::filesystem::path& file, const Json& value, unsigned mode = 0644);
};

}  // namespace ql::platform
