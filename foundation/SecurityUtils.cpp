/*
 * Implements SecurityUtils on libcrypto with no state kept between calls. Digests go through
 * digestHex and hex. The request signature builds a sorted "k=v&..." text and hands it to
 * md5HexDigest. Base64 is encoded with EVP_EncodeBlock but decoded by hand, so malformed text is
 * refused. UUIDs are random bytes with the version and variant bits forced, then written as hex.
 */
#include "foundation/SecurityUtils.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "foundation/StringUtils.h"
#include "foundation/Utf16.h"
#include "platform/Json.h"
#include "platform/log/Log.h"

namespace ql {
namespace {

// Fetches the algorithm from the default library context on every call. Any fetch or digest
// failure yields an empty string rather than an exception.
std::string digestHex(const char* algorithm, std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
  unsigned int len = 0;
  std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> md(EVP_MD_fetch(nullptr, algorithm, nullptr),
                                                     &EVP_MD_free);
  if (!md || EVP_Digest(bytes.data(), bytes.size(), out.data(), &len, md.get(), nullptr) != 1) {
    return {};
  }
  return SecurityUtils::hex(std::string_view(reinterpret_cast<const char*>(out.data()), len));
}

std::string_view bytesOf(const std::optional<std::string>& text) {
  return text ? std::string_view(*text) : std::string_view();
}

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string SecurityUtils::hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    // Writes the high nibble first, so byte 0xAB becomes "ab".
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0xF]);
  }
  return out;
}

std::string SecurityUtils::md5HexDigest(const std::optional<std::string>& text) {
  if (!text) return {};
  std::string_view bytes(*text);
  // find returns npos when there is no NUL, so min keeps the full length. For "a\0b", only "a" is
  // hashed.
  bytes = bytes.substr(0, std::min(bytes.size(), bytes.find('\0')));
  std::string result = digestHex("MD5", bytes);
  // The digest may stand for a password; the line stays, the value does not.
  QL_LOGD("Encryption Result = <redacted>");
  return result;
}

std::optional<std::string> SecurityUtils::createSecureKeyWithTail(const Json& params,
                                                                  const std::string& tail) {
  if (!params.is_object()) return std::nullopt;
  std::vector<std::string> keys;
  for (const auto& item : params.items()) {
    // Skipping securyKey lets a params object that already carries a signature be signed again to
    // the same value.
    if (item.key() != "securyKey") keys.push_back(item.key());
  }
  if (keys.empty()) return std::nullopt;
  // Keys are ordered by UTF-16 code units, not UTF-8 bytes. stable_sort has no ties to keep,
  // because object keys are unique.
  std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
    return Utf16::compare(a, b) < 0;
  });
  std::string text;
  for (const auto& key : keys) {
    text += key;
    text += '=';
    text += StringUtils::toString(params[key]);
    text += '&';
  }
  // keys is non-empty, so text ends in '&'. For example, {"accountId":"123","type":"2"} gives
  // "accountId=123&type=2&", which loses its last '&' and gains the tail, so the text hashed is
  // "accountId=123&type=2123".
  text.pop_back();
  text += tail;
  return md5HexDigest(text);
}

std::optional<std::string> SecurityUtils::createSecureKey(const Json& params) {
  if (!params.is_object()) return std::nullopt;
  auto it = params.find("accountId");
  // A null accountId counts as missing. Otherwise its text is both a signed pair and the tail.
  if (it == params.end() || it->is_null()) return std::nullopt;
  return createSecureKeyWithTail(params, StringUtils::toString(*it));
}

std::string SecurityUtils::sha1(const std::optional<std::string>& text) {
  return digestHex("SHA1", bytesOf(text));
}
std::string SecurityUtils::sha224(const std::optional<std::string>& text) {
  return digestHex("SHA224", bytesOf(text));
}
std::string SecurityUtils::sha256(const std::optional<std::string>& text) {
  return digestHex("SHA256", bytesOf(text));
}
std::string SecurityUtils::sha384(const std::optional<std::string>& text) {
  return digestHex("SHA384", bytesOf(text));
}
std::string SecurityUtils::sha512(const std::optional<std::string>& text) {
  return digestHex("SHA512", bytesOf(text));
}

std::string SecurityUtils::base64Encode(std::string_view bytes) {
  // Reserves four characters for each started group of three bytes, so 5 bytes get 8 characters
  // and an empty input returns "".
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  if (bytes.empty()) return out;
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
  // Trims to the count EVP_EncodeBlock reports; a negative count leaves an empty string.
  out.resize(static_cast<size_t>(std::max(n, 0)));
  return out;
}

std::optional<std::string> SecurityUtils::base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    // '=' is taken as padding only in the last quartet at positions 2 or 3. Anywhere else it fails
    // base64Value, and the whole decode is absent.
    bool last = i + 4 == text.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      char c = text[i + k];
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      // Refuses a character that follows '=' in the same quartet, as in "ab=c".
      if (pad > 0) return std::nullopt;  // data after padding
      v[k] = base64Value(c);
      if (v[k] < 0) return std::nullopt;
    }
    uint32_t triple = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<char>((triple >> 16) & 0xFF));
    // One '=' drops the quartet's last byte and two drop its last two. For example, "uhbGoCVxJa8="
    // decodes to 6 + 2 = 8 bytes.
    if (pad < 2) out.push_back(static_cast<char>((triple >> 8) & 0xFF));
    if (pad < 1) out.push_back(static_cast<char>(triple & 0xFF));
  }
  return out;
}

std::string SecurityUtils::randomBytes(size_t count) {
  std::string out(count, '\0');
  // A count of zero skips RAND_bytes and returns an empty string.
  if (count > 0 &&
      RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) {
    // Without a working random generator no identifier can be trusted to be unique.
    throw std::runtime_error("random generator failed");
  }
  return out;
}

std::string SecurityUtils::uuidCompact() {
  std::string b = randomBytes(16);
  // Byte 6's high nibble becomes 4, so the 13th hex digit is always '4'. Byte 8's top bits become
  // 10, so the 17th digit is 8, 9, a or b.
  b[6] = static_cast<char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return hex(b);
}

std::string SecurityUtils::uuidCanonical() {
  std::string h = uuidCompact();
  std::transform(h.begin(), h.end(), h.begin(), [](char c) { return std::toupper(c); });
  // Splits the 32 digits 8-4-4-4-12, giving 36 characters in all.
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) +
         "-" + h.substr(20);
}

}  // namespace ql
