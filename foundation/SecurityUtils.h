#pragma once
// Request signing ("securyKey") and hexadecimal digests, plus the Base64, random and UUID
// primitives every other utility uses. All on OpenSSL's libcrypto; stateless and thread safe.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/JsonFwd.h"

namespace ql {

class SecurityUtils {
 public:
  // 32 lower-case hex digits of the UTF-8 bytes up to a first NUL; "" for an absent text.
  static std::string md5HexDigest(const std::optional<std::string>& text);

  // The request signature: MD5 of "k=v&..." over every key but "securyKey", sorted by UTF-16
  // units, the last "&" dropped and the "accountId" value appended. None without "accountId".
  static std::optional<std::string> createSecureKey(const Json& params);
  // The same construction with an explicit tail in the account id's place (the SMS-code request
  // signs {"phone": p} with p as the tail). None without any pair.
  static std::optional<std::string> createSecureKeyWithTail(const Json& params,
                                                            const std::string& tail);

  // Lower-case hex over all bytes (NUL included); an absent text is no bytes.
  static std::string sha1(const std::optional<std::string>& text);
  static std::string sha224(const std::optional<std::string>& text);
  static std::string sha256(const std::optional<std::string>& text);
  static std::string sha384(const std::optional<std::string>& text);
  static std::string sha512(const std::optional<std::string>& text);

  // Standard Base64 (RFC 4648) with padding and no line breaks.
  static std::string base64Encode(std::string_view bytes);
  // Strict: the standard alphabet, length a multiple of 4, padding only at the end.
  static std::optional<std::string> base64Decode(std::string_view text);

  static std::string randomBytes(size_t count);
  // A random (version 4) UUID: "XXXXXXXX-XXXX-4XXX-..." upper case, or 32 lower-case hex digits.
  static std::string uuidCanonical();
  static std::string uuidCompact();

  static std::string hex(std::string_view bytes);
};

}  // namespace ql
