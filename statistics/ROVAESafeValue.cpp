/*
 * Reads typed values out of JSON dictionaries without failing. lookUp treats a non-object, a
 * missing key and a null alike, and each reader then converts the found value by kind, falling
 * back to a default for anything it cannot use. Integer reads clamp through long double, so a
 * value outside the target type saturates instead of wrapping. Null removal copies containers
 * depth-first. No state is shared between calls.
 */
#include "statistics/ROVAESafeValue.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/StringUtils.h"
#include "platform/Json.h"

namespace ql {
namespace {

// The pointer refers into dict and stays valid only while dict lives unchanged.
const Json* lookUp(const Json& dict, const std::string& key) {
  if (!dict.is_object()) return nullptr;
  auto it = dict.find(key);
  if (it == dict.end() || it->is_null()) return nullptr;
  return &*it;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Comparing in long double before the cast keeps out-of-range values from being converted to T.
// For int8_t, 300 gives 127 and -70000 gives -128.
template <class T>
T clampTo(long double v) {
  if (v <= static_cast<long double>(std::numeric_limits<T>::min()))
    return std::numeric_limits<T>::min();
  if (v >= static_cast<long double>(std::numeric_limits<T>::max()))
    return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

// A JSON number (or bool, which the platform keeps as a number) as an integer of type T:
// truncated toward zero, then clamped.
template <class T>
std::optional<T> integerOfNumber(const Json& v) {
  if (v.is_boolean()) return static_cast<T>(v.get<bool>() ? 1 : 0);
  // Unsigned is tested before signed because the integer test also matches unsigned values, and a
  // uint64 above the int64 maximum must not be read as int64_t.
  if (v.is_number_unsigned()) return clampTo<T>(static_cast<long double>(v.get<uint64_t>()));
  if (v.is_number_integer()) return clampTo<T>(static_cast<long double>(v.get<int64_t>()));
  // Truncation comes before clamping: -2.9 becomes -2.
  if (v.is_number_float()) return clampTo<T>(std::trunc(static_cast<long double>(v.get<double>())));
  return std::nullopt;
}

// The decimal integer at the start of a text, after white space: sign and digits, clamped.
template <class T>
T integerOfText(const std::string& text) {
  // Parsing stops at the first character that is not a digit, so "  -42abc" gives -42, "3.75"
  // gives 3 and "1e3" gives 1. A text with no digits gives 0.
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long double v = 0;
  bool overflow = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (!overflow) v = v * 10 + (text[i] - '0');
    // Freezing the value keeps a very long digit run finite in long double, and the frozen value
    // still clamps to the bound of T.
    if (v > 1e30L) overflow = true;  // far beyond any 64-bit range: stays clamped
  }
  return clampTo<T>(negative ? -v : v);
}

// The decimal number at the start of a text: sign, digits, a fraction and an exponent. No hex,
// inf or nan; an out-of-range value clamps to the largest finite double.
double doubleOfText(const std::string& text) {
  // Only the longest leading decimal reaches strtod, so strtod never sees hex, inf or nan forms.
  // "0x1A" passes just "0".
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  const size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  // A text with no digit before any exponent, such as "-" or "inf", gives 0 here.
  if (digits == 0) return 0;
  size_t end = i;
  // The exponent counts only if a digit follows "e" and its sign; otherwise end stays before the
  // "e", so "5e+" reads as 5.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      end = j;
    }
  }
  const std::string number = text.substr(start, end - start);
  double v = std::strtod(number.c_str(), nullptr);
  // strtod overflows to infinity, so "1e999" reads as DBL_MAX.
  if (std::isinf(v)) return v > 0 ? DBL_MAX : -DBL_MAX;
  return v;
}

// Used by the char, short and long reads. A string is not a number kind, so integerOfNumber gives
// none and the read gives 0.
template <class T>
T numbersOnly(const Json& dict, const std::string& key) {
  const Json* v = lookUp(dict, key);
  if (!v) return 0;
  return integerOfNumber<T>(*v).value_or(0);
}

template <class T>
T numbersAndTexts(const Json& dict, const std::string& key) {
  const Json* v = lookUp(dict, key);
  if (!v) return 0;
  if (v->is_string()) return integerOfText<T>(v->get_ref<const std::string&>());
  return integerOfNumber<T>(*v).value_or(0);
}

Json removeNull(const Json& value);

Json removeNullIn(const Json& container) {
  Json out = container.is_array() ? Json::array() : Json::object();
  if (container.is_array()) {
    for (const auto& v : container) out.push_back(removeNull(v));
  } else {
    for (const auto& [k, v] : container.items()) out[k] = removeNull(v);
  }
  return out;
}

Json removeNull(const Json& value) {
  // A null becomes "" at every depth, including array elements, so element counts and positions
  // are kept.
  if (value.is_null()) return "";
  if (value.is_structured()) return removeNullIn(value);
  return value;
}

}  // namespace

int8_t ROVAESafeValue::rovae_charValueForKey(const Json& dict, const std::string& key) {
  return numbersOnly<int8_t>(dict, key);
}
int16_t ROVAESafeValue::rovae_shortValueForKey(const Json& dict, const std::string& key) {
  return numbersOnly<int16_t>(dict, key);
}
int64_t ROVAESafeValue::rovae_longValueForKey(const Json& dict, const std::string& key) {
  return numbersOnly<int64_t>(dict, key);
}
int32_t ROVAESafeValue::rovae_intValueForKey(const Json& dict, const std::string& key) {
  return numbersAndTexts<int32_t>(dict, key);
}
int64_t ROVAESafeValue::rovae_longlongValueForKey(const Json& dict, const std::string& key) {
  return numbersAndTexts<int64_t>(dict, key);
}
int64_t ROVAESafeValue::rovae_integerValueForKey(const Json& dict, const std::string& key) {
  return numbersAndTexts<int64_t>(dict, key);
}

double ROVAESafeValue::rovae_doubleValueForKey(const Json& dict, const std::string& key) {
  const Json* v = lookUp(dict, key);
  if (!v) return 0;
  if (v->is_string()) return doubleOfText(v->get_ref<const std::string&>());
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  if (v->is_number()) return v->get<double>();
  return 0;
}

float ROVAESafeValue::rovae_floatValueForKey(const Json& dict, const std::string& key) {
  const double d = rovae_doubleValueForKey(dict, key);
  // The double is compared before narrowing, so an out-of-range value saturates at ±FLT_MAX;
  // "1e300" reads as FLT_MAX.
  if (d > FLT_MAX) return FLT_MAX;
  if (d < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(d);
}

bool ROVAESafeValue::rovae_boolValueForKey(const Json& dict, const std::string& key) {
  const Json* v = lookUp(dict, key);
  if (!v) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() != 0;
  if (!v->is_string()) return false;
  const std::string& text = v->get_ref<const std::string&>();
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  // Skipping the sign and zeros lets "-0009" be true by its 9, while "00" runs to the end and
  // gives false. The text "0.5" stops at "." and gives false, though the number 0.5 gives true.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] == '0') ++i;
  if (i == text.size()) return false;
  const char c = text[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string ROVAESafeValue::rovae_stringValueForKey(const Json& dict, const std::string& key) {
  const Json* v = lookUp(dict, key);
  if (!v) return "";
  // The tests show this conversion printing 30.0 as "30" and true as "1".
  if (v->is_string() || v->is_number() || v->is_boolean()) return StringUtils::toString(*v);
  return "";
}

Json ROVAESafeValue::rovae_arrayValueForKey(const Json& dict, const std::string& key) {
  const Json* v = lookUp(dict, key);
  return v && v->is_array() ? *v : Json::array();
}

Json ROVAESafeValue::rovae_dictValueForKey(const Json& dict, const std::string& key) {
  const Json* v = lookUp(dict, key);
  return v && v->is_object() ? *v : Json::object();
}

Json ROVAESafeValue::rovae_dictionaryByRemoveNULL(const Json& dict) {
  return dict.is_object() ? removeNullIn(dict) : Json::object();
}

Json ROVAESafeValue::rovae_arrayByRemoveNULL(const Json& array) {
  return array.is_array() ? removeNullIn(array) : Json::array();
}

std::optional<Json> ROVAESafeValue::rovae_safe_objectAtIndex(const Json& array, size_t index) {
  // The index is size_t, so a negative value from a caller wraps to a huge one and fails this
  // check.
  if (!array.is_array() || index >= array.size()) return std::nullopt;
  return array[index];
}

}  // namespace ql
