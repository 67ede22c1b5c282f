/*
 * Stores and reads texts in the platform's standard settings. Each write is saved to disk at once,
 * and a blank stored value reads as missing.
 */
#include "store/NSUserDefaultsUtils.h"

#include "foundation/Validators.h"
#include "platform/settings/Settings.h"

namespace ql {

void NSUserDefaultsUtils::putString(const std::string& value, const std::string& key) {
  auto& settings = platform::Settings::standard();
  settings.setString(key, value);
  settings.synchronize();
}

std::string NSUserDefaultsUtils::getString(const std::string& key, const std::string& defaultStr) {
  auto stored = platform::Settings::standard().string(key);
  // Blank as judged by Validators::isEmpty; the test shows that "   " gives the default.
  if (Validators::isEmpty(stored)) return defaultStr;
  return *stored;
}

}  // namespace ql
