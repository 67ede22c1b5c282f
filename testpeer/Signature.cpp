/*
 * Computes the server's side of the request signature. The parameters other than "securyKey" are
 * deduplicated and ordered by UTF-16 code units. They are then joined as key=value pairs with "&",
 * extended with the appended value and hashed with MD5 into lower-case hex.
 */
#include "testpeer/Signature.h"

#include <openssl/evp.h>

#include <algorithm>
#include <map>

namespace ql::peer {
namespace {

// UTF-8 to UTF-16 code units; malformed bytes become U+FFFD, which only matters for ordering.
std::u16string toUtf16(std::string_view s) {
  std::u16string out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0xFFFD;
    size_t n = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
      // Continuation bytes are masked but not checked, and a lead byte whose sequence runs past
      // the end yields U+FFFD and advances one byte. Example: C3 A9 gives (0x03 << 6) | 0x29 =
      // U+00E9.
      cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
      n = 2;
    } else if ((c >> 4) == 0xE && i + 2 < s.size()) {
      cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
      n = 3;
    } else if ((c >> 3) == 0x1E && i + 3 < s.size()) {
      cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) |
           (s[i + 3] & 0x3F);
      n = 4;
    }
    i += n;
    // Code points above U+FFFF become a surrogate pair: U+1F600 gives 0xF600 after the
    // subtraction, then 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

}  // namespace

std::string md5Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr);
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < len; ++i) {
    // The high nibble comes first, so byte 0xA5 becomes "a5".
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 0xF]);
  }
  return out;
}

// UTF-16 order differs from plain byte order only when characters above U+FFFF meet characters
// from U+E000 to U+FFFF, because the surrogates sort first.
bool lessUtf16(std::string_view a, std::string_view b) { return toUtf16(a) < toUtf16(b); }

std::string signatureOf(const Params& params, std::string_view appendValue) {
  std::vector<std::pair<std::string, std::string>> sorted;
  for (const auto& [k, v] : params) {
    if (k == "securyKey") continue;
    bool seen =
        std::any_of(sorted.begin(), sorted.end(), [&](const auto& p) { return p.first == k; });
    if (!seen) sorted.emplace_back(k, v);
  }
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& x, const auto& y) { return lessUtf16(x.first, y.first); });
  std::string text;
  // Example: b=2, a=1, accountId=7 gives "a=1&accountId=7&b=2" followed by "7" before hashing;
  // with no pairs, only appendValue is hashed.
  for (const auto& [k, v] : sorted) text += k + "=" + v + "&";
  if (!text.empty()) text.pop_back();
  text += appendValue;
  return md5Hex(text);
}

std::string signatureOf(const Params& params) {
  for (const auto& [k, v] : params) {
    // The first "accountId" value is appended and also stays among the signed pairs; without one,
    // nothing is appended.
    if (k == "accountId") return signatureOf(params, v);
  }
  return signatureOf(params, "");
}

}  // namespace ql::peer
