#pragma once
// The device identifier: created once, kept in the keychain stand-in under the bundle identifier
// (configuration "bundleIdentifier"), the same text in every later call and run.
#include <string>

namespace ql {

class KeyUtils {
 public:
  // Reads the identifier, creating and storing a new one when the item is absent or empty.
  static std::string setKeyChainValue();
  // A new random UUID: 36 upper-case characters, 8-4-4-4-12 with hyphens.
  static std::string gen_uuid();

  static constexpr const char* kDeviceIdAccount = "deviceIdentifier";
  static std::string keychainService();
};

}  // namespace ql
