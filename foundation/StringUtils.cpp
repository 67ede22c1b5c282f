/*
 * Implements the text helpers on UTF-8 strings, with ICU doing the code-point decoding and the
 * character categories. Two private walkers underlie the rest. `codePoints` maps each code point
 * to its byte range so `trim` can copy original bytes, and `forEachUnit` counts UTF-16 units from
 * lead bytes for the width functions. Value-to-text conversion goes through `toString`, which
 * `toInteger`, `memberText`, `memberInteger` and `toStringTureOrFalse` all build on.
 */
#include "foundation/StringUtils.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "foundation/SecurityUtils.h"
#include "foundation/Utf16.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "platform/http/HttpTransport.h"
#include "platform/log/Log.h"
#include "platform/ui/TextMeasurer.h"

namespace ql {
namespace {

// One decoded code point and the byte range it occupies in the source text.
struct CodePoint {
  char32_t c;
  size_t begin;
  size_t end;
};

std::vector<CodePoint> codePoints(std::string_view text) {
  std::vector<CodePoint> out;
  int32_t i = 0;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  auto n = static_cast<int32_t>(text.size());
  while (i < n) {
    int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    // A malformed sequence decodes as U+FFFD but keeps its real byte range, so copying by range
    // reproduces the input bytes.
    out.push_back({c < 0 ? 0xFFFD : static_cast<char32_t>(c), static_cast<size_t>(start),
                   static_cast<size_t>(i)});
  }
  return out;
}

// Calls fn(isAscii) once per UTF-16 unit of the text.
template <class Fn>
void forEachUnit(std::string_view text, Fn fn) {
  for (size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      fn(true, b);
    } else if ((b & 0xC0) != 0x80) {
      fn(false, b);
      // A four-byte lead needs two UTF-16 units, so an emoji counts twice.
      if (b >= 0xF0) fn(false, b);  // a pair of surrogates
    }
  }
}

std::string formatDouble(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  // Whole values under 1e15 print without a fraction; the rest take the shortest round-trip form,
  // e.g. 1e15 -> "1e+15".
  if (v == std::trunc(v) && std::fabs(v) < 1e15) {
    return std::to_string(static_cast<long long>(v));
  }
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

bool StringUtils::isWhitespaceOrNewline(char32_t c) {
  // Tab through carriage return and U+0085 count directly; everything else goes by ICU category
  // (space, line or paragraph separator), which takes in U+00A0 and U+3000.
  if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
  int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

std::optional<std::vector<std::string>> StringUtils::split(
    const std::optional<std::string>& text, const std::optional<std::string>& seprator) {
  if (Validators::isEmpty(text) || Validators::isEmpty(seprator)) return std::nullopt;
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t pos = text->find(*seprator, start);
    if (pos == std::string::npos) break;
    out.push_back(text->substr(start, pos - start));
    // The search resumes after the whole separator: "a,,b" with "," gives "a", "", "b", and a
    // trailing separator leaves a trailing empty field.
    start = pos + seprator->size();
  }
  // The tail after the last separator, or the whole text when there is none.
  out.push_back(text->substr(start));
  return out;
}

std::string StringUtils::compose(const std::optional<std::vector<std::string>>& list,
                                 const std::optional<std::string>& seprator) {
  if (!list || list->empty()) return {};
  // An absent or empty separator just concatenates.
  bool withSeparator = Validators::isNotEmpty(seprator);
  std::string out;
  for (size_t i = 0; i < list->size(); ++i) {
    if (i > 0 && withSeparator) out += *seprator;
    out += (*list)[i];
  }
  return out;
}

std::optional<std::string> StringUtils::trim(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  auto cps = codePoints(*text);
  size_t first = 0, last = cps.size();
  while (first < last && isWhitespaceOrNewline(cps[first].c)) ++first;
  while (last > first && isWhitespaceOrNewline(cps[last - 1].c)) --last;
  std::string out;
  for (size_t i = first; i < last; ++i) {
    // U+2006 is dropped inside the kept span as well, not only at the ends.
    if (cps[i].c == 0x2006) continue;
    // Copies the original bytes by range instead of re-encoding the code points.
    out.append(*text, cps[i].begin, cps[i].end - cps[i].begin);
  }
  return out;
}

std::string StringUtils::toString(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return {};
    case Json::value_t::string:
      return value.get_ref<const std::string&>();
    case Json::value_t::boolean:
      // Booleans become "1" and "0", which toInteger then reads as 1 and 0.
      return value.get<bool>() ? "1" : "0";
    case Json::value_t::number_integer:
      return std::to_string(value.get<int64_t>());
    case Json::value_t::number_unsigned:
      return std::to_string(value.get<uint64_t>());
    case Json::value_t::number_float:
      return formatDouble(value.get<double>());
    default:
      // Objects and arrays print as compact JSON.
      return value.dump();
  }
}

int64_t StringUtils::toInteger(const Json& value) {
  std::string text = toString(value);
  // strtoll stops at the first non-digit: "12abc" -> 12, "3.9" -> 3, "abc" -> 0.
  return std::strtoll(text.c_str(), nullptr, 10);
}

std::string StringUtils::toStringTureOrFalse(const Json& value) {
  std::string text = toString(value);
  // Text "true" or "1", boolean true, and the numbers 1 and 1.0 all give "true"; "TRUE" and 2 do
  // not.
  return (text == "true" || text == "1") ? "true" : "false";
}

bool StringUtils::isEqual(const std::optional<std::string>& a,
                          const std::optional<std::string>& b) {
  // Two absent values are not equal.
  return a && b && *a == *b;
}

size_t StringUtils::length(const std::optional<std::string>& text) {
  if (Validators::isEmpty(text)) return 0;
  size_t nonAscii = 0, ascii = 0, blanks = 0;
  forEachUnit(*text, [&](bool isAscii, unsigned char b) {
    if (!isAscii) {
      ++nonAscii;
    } else if (b == ' ' || b == '\t') {
      ++blanks;
    } else {
      ++ascii;
    }
  });
  // Blanks alone count as empty: "  " -> 0.
  if (nonAscii == 0 && ascii == 0) return 0;
  // ASCII and blanks share a rounded-up half: "ab c" -> (3 + 1 + 1) / 2 = 2; "中a" -> 1 + (1 + 0 +
  // 1) / 2 = 2.
  return nonAscii + (ascii + blanks + 1) / 2;
}

size_t StringUtils::asciiLengthOfString(const std::optional<std::string>& text) {
  if (!text) return 0;
  size_t width = 0;
  forEachUnit(*text, [&](bool isAscii, unsigned char) { width += isAscii ? 1 : 2; });
  return width;
}

// Keeps `length` units, less one for each non-ASCII unit whose running width stays within
// length + 4, so wide names end up about as wide as narrow ones.
std::optional<std::string> StringUtils::cutOff(const std::optional<std::string>& text,
                                               int32_t length) {
  if (!text) return std::nullopt;
  // A text already within the width comes back unchanged, without "...".
  if (static_cast<int64_t>(asciiLengthOfString(text)) <= length) return text;
  int64_t keep = length;
  int64_t running = 0;
  const int64_t limit = static_cast<int64_t>(length) + 4;
  forEachUnit(*text, [&](bool isAscii, unsigned char) {
    running += isAscii ? 1 : 2;
    if (running <= limit && !isAscii) --keep;
  });
  // At length 4, "中文名字" (width 8, limit 8) counts down all four wide units, so keep is 0 and only
  // "..." remains.
  if (keep <= 0) return std::string("...");
  // At length 6, "ab中文名" (width 8, limit 10) has wide units at running widths 4, 6 and 8, so keep
  // = 3 and the result is "ab中...".
  return Utf16::prefix(*text, static_cast<size_t>(keep)) + "...";
}

std::optional<Json> StringUtils::parametersWithSeparator(const std::string& separator,
                                                         const std::string& delimiter,
                                                         const std::optional<std::string>& url) {
  if (!url) return std::nullopt;
  size_t q = url->find('?');
  // Without a "?" there is no query at all, not an empty one.
  if (q == std::string::npos) return std::nullopt;
  std::string rest = url->substr(q + 1);
  std::vector<std::string> fields;
  // An empty delimiter treats the whole query as one field.
  if (delimiter.empty()) {
    fields.push_back(rest);
  } else {
    size_t start = 0;
    while (true) {
      size_t pos = rest.find(delimiter, start);
      if (pos == std::string::npos) break;
      fields.push_back(rest.substr(start, pos - start));
      start = pos + delimiter.size();
    }
    fields.push_back(rest.substr(start));
  }
  Json out = Json::object();
  // An empty separator gives an empty object.
  if (separator.empty()) return out;
  // The value starts one unit after the separator begins, whatever the separator's length.
  auto cps = codePoints(separator);
  // The byte length of the separator's first code point: 1 for "=".
  size_t skip = cps.front().end;
  for (const auto& field : fields) {
    size_t pos = field.find(separator);
    // Fields without the separator are dropped; a repeated key overwrites, so the last one wins.
    if (pos == std::string::npos) continue;
    out[field.substr(0, pos)] = field.substr(pos + skip);
  }
  return out;
}

std::optional<Json> StringUtils::parseJSON(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string reason;
  try {
    Json parsed = Json::parse(*text);
    // Top-level scalars such as 3 or "x" parse but are refused.
    if (parsed.is_object() || parsed.is_array()) return parsed;
    reason = "the top level is not an object or an array";
  } catch (const Json::parse_error& e) {
    // Kind and position only: a malformed reply may hold tickets or passwords.
    reason = "parse error " + std::to_string(e.id) + " at byte " + std::to_string(e.byte);
  } catch (const std::exception& e) {
    // Any other exception is logged without its message.
    reason = "unreadable input";
  }
  QL_LOGD("{} [Line {}] JSON字符串转成对象出错，原因：{}", __func__, __LINE__, reason);
  return std::nullopt;
}

std::string StringUtils::toJSONString(const Json& object) {
  std::string reason;
  if (object.is_object() || object.is_array()) {
    try {
      // dump can throw, for instance on a string that is not valid UTF-8.
      return object.dump();
    } catch (const Json::exception& e) {
      reason = "type error " + std::to_string(e.id);
    }
  } else {
    reason = "the top level is not an object or an array";
  }
  QL_LOGD("{} [Line {}] 对象转成JSON字符串出错，原因：{}", __func__, __LINE__, reason);
  // An empty string, not "{}", marks the failure.
  return {};
}

std::string StringUtils::encodeByBase64(const std::optional<std::string>& text) {
  if (!text) return {};
  return SecurityUtils::base64Encode(*text);
}

bool StringUtils::containsIgnoringCase(const std::string& text, const std::string& word) {
  auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  auto it = std::search(text.begin(), text.end(), word.begin(), word.end(),
                        [&fold](char a, char b) { return fold(a) == fold(b); });
  // std::search returns the start for an empty word, which equals end when the text is empty too;
  // the second test covers that case.
  return it != text.end() || word.empty();
}

std::string StringUtils::urlEncode(const std::string& text) {
  return platform::percentEncode(text);
}

std::string StringUtils::escapeAddress(const std::string& address) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  std::string out;
  for (size_t i = 0; i < address.size(); ++i) {
    const auto c = static_cast<unsigned char>(address[i]);
    const bool validEscape =
        c == '%' && i + 2 < address.size() && isHex(address[i + 1]) && isHex(address[i + 2]);
    // "a b%2Fc%zz" -> "a%20b%2Fc%25zz"; each escaped byte becomes "%" and two uppercase hex
    // digits, so every byte of a non-ASCII character is escaped.
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
        c == '`' || c == '{' || c == '|' || c == '}' || (c == '%' && !validEscape)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

ui::Size StringUtils::getTextSize(const std::string& text, const std::optional<ui::Font>& font,
                                  ui::Size maxSize) {
  if (maxSize.isZero()) {
    ui::Rect screen = ui::Screen::bounds();
    maxSize = {screen.width(), screen.height() - 64};
  }
  return ui::TextMeasurer::measure(text, font.value_or(ui::Font::system(17)), maxSize,
                                   ui::LineBreakMode::WordWrap);
}

int32_t StringUtils::memberInteger(const Json& object, const std::string& key) {
  if (!object.is_object()) return 0;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return 0;
  // A member "42" or 42.7 gives 42.
  return static_cast<int32_t>(toInteger(*it));
}

std::optional<std::string> StringUtils::memberText(const Json& object, const std::string& key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  // A null member counts as absent, not as "".
  if (it == object.end() || it->is_null()) return std::nullopt;
  return toString(*it);
}

}  // namespace ql
