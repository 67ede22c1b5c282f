/*
 * Percent-decodes and percent-encodes text, and converts between "a=1&b=2" strings and ordered
 * name–value pairs. parseForm decodes each name and value with '+' read as a space, and encodeForm
 * escapes every byte outside the unreserved set.
 */
#include "testpeer/UrlForm.h"

namespace ql::peer {
namespace {
// Returns -1 for anything that isn't a hexadecimal digit, which marks the escape as malformed.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string percentDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Two characters must follow the '%'. Otherwise, or when either isn't hex, the '%' is copied
    // literally and decoding carries on at the next character.
    if (c == '%' && i + 2 < text.size()) {
      int hi = hexValue(text[i + 1]);
      int lo = hexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        // A decoded byte is never reinterpreted, so "%2B" gives '+' and not a space.
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(plusIsSpace && c == '+' ? ' ' : c);
  }
  return out;
}

std::string percentEncode(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // Reading bytes as unsigned char keeps the table index within 0..15 for bytes of 0x80 and above.
  // A space becomes "%20", and each byte of a UTF-8 character is escaped separately.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

Params parseForm(std::string_view text) {
  Params out;
  size_t start = 0;
  // The loop runs through `start == size`, so the last pair is read even without a trailing '&'.
  // Empty pairs such as the one in "a&&b" are skipped.
  while (start <= text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view pair = text.substr(start, end - start);
    if (!pair.empty()) {
      size_t eq = pair.find('=');
      if (eq == std::string_view::npos) {
        out.emplace_back(percentDecode(pair), "");
      } else {
        out.emplace_back(percentDecode(pair.substr(0, eq)), percentDecode(pair.substr(eq + 1)));
      }
    }
    start = end + 1;
  }
  return out;
}

std::string encodeForm(const Params& params) {
  std::string out;
  for (const auto& [k, v] : params) {
    if (!out.empty()) out.push_back('&');
    // Spaces are written as "%20", not '+'; parseForm reads both forms back as spaces.
    out += percentEncode(k) + "=" + percentEncode(v);
  }
  return out;
}

}  // namespace ql::peer
