#pragma once
// Symmetric ciphers over text with Base64 output.
//
// LEGACY: DES-ECB and AES-256-CBC with an all-zero IV are kept for completeness only. Nothing in
// the system calls them and nothing may use them to keep a secret: secrets live in the keychain.
#include <optional>
#include <string>

namespace ql {

class SecurityUtil {
 public:
  // DES-ECB, PKCS#7; key = the first 8 UTF-8 bytes of `key` (absent when shorter).
  static std::optional<std::string> encryptUseDES(const std::string& plainText,
                                                  const std::string& key);
  // Absent for bad Base64, a bad key or padding, or a plaintext that is not valid UTF-8.
  static std::optional<std::string> decryptUseDES(const std::string& base64Text,
                                                  const std::string& key);
  // AES-256-CBC, zero IV, PKCS#7; key = the first 32 UTF-8 bytes of `key` (absent when shorter).
  static std::optional<std::string> encryptUseAES(const std::string& plainText,
                                                  const std::string& key);
};

}  // namespace ql
