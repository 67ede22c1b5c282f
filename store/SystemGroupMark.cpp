/*
 * Keeps one settings mark per account: set writes "1", read returns the stored text or "0", and
 * isSet runs the truth test on what read returns.
 */
#include "store/SystemGroupMark.h"

#include "foundation/Validators.h"
#include "platform/settings/Settings.h"
#include "store/CacheKeys.h"
#include "store/NSUserDefaultsUtils.h"

namespace ql {

std::string SystemGroupMark::read(const std::string& accountId) {
  return NSUserDefaultsUtils::getString(CacheKeys::systemGroupKey(accountId), "0");
}

bool SystemGroupMark::isSet(const std::string& accountId) {
  return Validators::isTure(read(accountId));
}

void SystemGroupMark::set(const std::string& accountId) {
  NSUserDefaultsUtils::putString("1", CacheKeys::systemGroupKey(accountId));
}

// Removal goes to the settings object itself, then synchronizes it at once.
void SystemGroupMark::remove(const std::string& accountId) {
  auto& settings = platform::Settings::standard();
  settings.remove(CacheKeys::systemGroupKey(accountId));
  settings.synchronize();
}

}  // namespace ql
