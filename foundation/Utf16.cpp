/*
 * Converts text between UTF-8 and UTF-16 code units and measures it in code units, using ICU's
 * UTF-8 and UTF-16 macros and UnicodeString. length and prefix count units directly from UTF-8
 * lead bytes, where a four-byte sequence counts as two units (a surrogate pair). compare orders
 * strings by their UTF-16 code units.
 */
#include "foundation/Utf16.h"

#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace ql {

std::u16string Utf16::fromUtf8(std::string_view text) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  return std::u16string(s.getBuffer(), s.getBuffer() + s.length());
}

std::string Utf16::toUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    // Unpaired surrogates, whether a lead without a trail or a lone trail, are dropped rather than
    // encoded.
    if (U16_IS_LEAD(c)) {
      if (i + 1 < units.size() && U16_IS_TRAIL(units[i + 1])) {
        c = U16_GET_SUPPLEMENTARY(c, units[i + 1]);
        ++i;
      } else {
        continue;
      }
    } else if (U16_IS_TRAIL(c)) {
      continue;
    }
    char buf[4];
    int32_t n = 0;
    UBool error = false;
    U8_APPEND(buf, n, 4, c, error);
    if (!error) out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

size_t Utf16::length(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) == 0x80) continue;  // continuation byte
    // Only lead bytes count, and four-byte leads count two. For example, "a😀" gives 1 + 2 = 3.
    n += (b >= 0xF0) ? 2 : 1;
  }
  return n;
}

std::string Utf16::prefix(std::string_view text, size_t count) {
  size_t units = 0;
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    size_t seq = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    size_t w = seq == 4 ? 2 : 1;
    // A character that would pass count is left out whole, so a pair is never split: "a😀" with
    // count 2 gives "a".
    if (units + w > count) break;
    units += w;
    // A sequence cut short at the end is clamped to the text's size.
    i = std::min(text.size(), i + seq);
  }
  return std::string(text.substr(0, i));
}

bool Utf16::isValidUtf8(std::string_view bytes) {
  int32_t i = 0;
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  auto n = static_cast<int32_t>(bytes.size());
  while (i < n) {
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) return false;
  }
  return true;
}

// UTF-16 order can differ from UTF-8 byte order when characters from U+E000 to U+FFFF are compared
// with characters above U+FFFF.
int Utf16::compare(std::string_view a, std::string_view b) {
  std::u16string ua = fromUtf8(a), ub = fromUtf8(b);
  int c = ua.compare(ub);
  // The result is reduced to -1, 0 or 1.
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace ql
