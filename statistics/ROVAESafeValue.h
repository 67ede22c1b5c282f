#pragma once
// Tolerant reads of reply and configuration dictionaries: every typed read gives a default (0, NO,
// "", a new empty container) for a missing key, a null or the wrong kind, and never fails. Also
// null removal and a bounds-checked index. Stateless and thread safe.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/JsonFwd.h"

namespace ql {

class ROVAESafeValue {
 public:
  // Numbers only (truncated toward zero, clamped): a text gives 0.
  static int8_t rovae_charValueForKey(const Json& dict, const std::string& key);
  static int16_t rovae_shortValueForKey(const Json& dict, const std::string& key);
  static int64_t rovae_longValueForKey(const Json& dict, const std::string& key);
  // Numbers and texts (the decimal number at the start of the text, clamped).
  static int32_t rovae_intValueForKey(const Json& dict, const std::string& key);
  static int64_t rovae_longlongValueForKey(const Json& dict, const std::string& key);
  static int64_t rovae_integerValueForKey(const Json& dict, const std::string& key);
  static float rovae_floatValueForKey(const Json& dict, const std::string& key);
  static double rovae_doubleValueForKey(const Json& dict, const std::string& key);
  static double rovae_timeIntervalValueForKey(const Json& dict, const std::string& key) {
    return rovae_doubleValueForKey(dict, key);
  }
  // A number is YES when non-zero; a text when, after white space, a sign and leading zeros, it
  // goes on with Y, y, T, t or a digit 1-9.
  static bool rovae_boolValueForKey(const Json& dict, const std::string& key);
  // A text unchanged, a number as the platform prints it, a JSON bool "1"/"0", anything else "".
  static std::string rovae_stringValueForKey(const Json& dict, const std::string& key);
  static Json rovae_arrayValueForKey(const Json& dict, const std::string& key);
  static Json rovae_dictValueForKey(const Json& dict, const std::string& key);

  // New containers at every level, nulls replaced by "" (inside arrays too).
  static Json rovae_dictionaryByRemoveNULL(const Json& dict);
  static Json rovae_arrayByRemoveNULL(const Json& array);
  // None when the index is not less than the count (or the value is not an array).
  static std::optional<Json> rovae_safe_objectAtIndex(const Json& array, size_t index);
};

}  // namespace ql
