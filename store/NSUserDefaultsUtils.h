#pragma once
// Texts under keys in the platform's standard settings file, written through at once.
// For flags and marks only: secrets belong in the keychain stand-in, never here.
#include <string>

namespace ql {

class NSUserDefaultsUtils {
 public:
  static void putString(const std::string& value, const std::string& key);
  // The default when the stored value is absent or blank; otherwise the stored text unchanged.
  static std::string getString(const std::string& key, const std::string& defaultStr);
};

}  // namespace ql
