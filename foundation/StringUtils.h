#pragma once
// Text utilities every subsystem calls: splitting and joining, trimming, text forms of values,
// display widths and cut-offs, query parsing, JSON and Base64. Lengths count UTF-16 units.
// Stateless and thread safe. Text measuring is a thin word-wrapping wrapper over the screen kit's
// one text measurer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/JsonFwd.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ql {

class StringUtils {
 public:
  // None when the text or the separator is blank; empty fields are kept.
  static std::optional<std::vector<std::string>> split(const std::optional<std::string>& text,
                                                       const std::optional<std::string>& seprator);
  // "" for an absent or empty list; a blank separator is left out.
  static std::string compose(const std::optional<std::vector<std::string>>& list,
                             const std::optional<std::string>& seprator);
  // Strips leading and trailing Unicode white space and line breaks (U+00A0 and U+3000 count),
  // then removes every U+2006 anywhere.
  static std::optional<std::string> trim(const std::optional<std::string>& text);

  // The text form of a value: strings as they are, numbers as the platform prints them
  // (30.0 -> "30", 29.9 -> "29.9"), booleans "1"/"0", null "".
  static std::string toString(const Json& value);
  // The text form of an object's member; absent for a missing member, null, or a non-object.
  static std::optional<std::string> memberText(const Json& object, const std::string& key);
  // strtoll over the text form: leading white space, optional sign, digits; 0 without digits.
  static int64_t toInteger(const Json& value);
  // `toInteger` of an object's member as the records keep it; 0 for a missing member, null, or
  // a non-object.
  static int32_t memberInteger(const Json& object, const std::string& key);
  // "true" when the text form is exactly "true" or "1", else "false".
  static std::string toStringTureOrFalse(const Json& value);
  static std::string merge(const std::string& a, const std::string& b) { return a + b; }
  static bool isEqual(const std::optional<std::string>& a, const std::optional<std::string>& b);

  // Display length: non-ASCII units + ceil((ASCII + blanks) / 2); 0 for a blank text.
  static size_t length(const std::optional<std::string>& text);
  // ASCII units count 1, every other unit 2.
  static size_t asciiLengthOfString(const std::optional<std::string>& text);
  // Cuts a name for display and appends "..." (see the width rules in the .cpp).
  static std::optional<std::string> cutOff(const std::optional<std::string>& text, int32_t length);

  // Query pairs after the first "?"; none without one. Later keys win; nothing is decoded.
  static std::optional<Json> parametersWithSeparator(const std::string& separator,
                                                     const std::string& delimiter,
                                                     const std::optional<std::string>& url);
  // Only an object or an array at the top level; none (logged, without the input) on failure.
  static std::optional<Json> parseJSON(const std::optional<std::string>& text);
  // Compact JSON; "" (logged) when it cannot be serialised.
  static std::string toJSONString(const Json& object);
  static std::string encodeByBase64(const std::optional<std::string>& text);

  // Percent-encodes everything but the RFC 3986 unreserved characters.
  static std::string urlEncode(const std::string& text);
  // A whole address made fit to load: only what may not stand in an address is escaped (control
  // characters, spaces, quotation marks, braces and the like, non-ASCII bytes), and a "%" that
  // starts a valid two-digit escape stays, so an address escaped once is never escaped again.
  static std::string escapeAddress(const std::string& address);
  // The size the text takes wrapped by words. No font: system 17; a zero size: the screen width
  // by the screen height - 64.
  static ui::Size getTextSize(const std::string& text, const std::optional<ui::Font>& font,
                              ui::Size maxSize = {});

  // Whether `word` occurs in `text` with Latin letters compared without case (other scripts have
  // no case); an empty word occurs everywhere.
  static bool containsIgnoringCase(const std::string& text, const std::string& word);

  // Unicode white space and line breaks as trim() strips them.
  static bool isWhitespaceOrNewline(char32_t c);
};

}  // namespace ql
