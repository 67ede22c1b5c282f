/*
 * Returns the device identifier stored in the keychain under the configured bundle identifier,
 * generating and storing a new UUID on first use so later calls return that same text.
 */
#include "foundation/KeyUtils.h"

#include "foundation/SecurityUtils.h"
#include "platform/config/Config.h"
#include "platform/keychain/Keychain.h"
#include "platform/sandbox/Sandbox.h"

namespace ql {

std::string KeyUtils::keychainService() {
  return platform::Config::shared().string("bundleIdentifier",
                                           platform::Sandbox::current().bundleIdentifier());
}

std::string KeyUtils::gen_uuid() { return SecurityUtils::uuidCanonical(); }

std::string KeyUtils::setKeyChainValue() {
  auto& keychain = platform::Keychain::shared();
  const std::string service = keychainService();
  auto stored = keychain.get(service, kDeviceIdAccount);
  // An empty stored item is treated as absent and replaced.
  if (stored && !stored->empty()) return *stored;
  std::string id = gen_uuid();
  keychain.set(service, kDeviceIdAccount, id);
  return id;
}

}  // namespace ql
