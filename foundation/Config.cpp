/*
 * Persists small settings through the standard settings store and writes the file after every set.
 * The cloud-storage settings are split between two places: the flag, domain and bucket go into one
 * JSON object under kYunStoreKey, and the pass code goes into the keychain.
 */
#include "foundation/Config.h"

#include "foundation/StringUtils.h"
#include "platform/keychain/Keychain.h"
#include "platform/settings/Settings.h"

namespace ql {
namespace {

// An absent or null entry reads as none; any other JSON value is turned into its text.
std::optional<std::string> textAt(const Json& stored, const char* key) {
  auto it = stored.find(key);
  if (it == stored.end() || it->is_null()) return std::nullopt;
  return StringUtils::toString(*it);
}

}  // namespace

void Config::setValue(const std::string& key, const Json& value) {
  auto& settings = platform::Settings::standard();
  settings.setJson(key, value);
  settings.synchronize();
}

std::optional<Json> Config::getValue(const std::string& key) {
  return platform::Settings::standard().json(key);
}

bool Config::getBoolValue(const std::string& key) {
  return platform::Settings::standard().boolValue(key);
}

void Config::setYunStoreConfig(const YunStoreConfig& config) {
  Json stored = Json::object();
  // The flag is stored as the text "1" or "0"; reading treats any entry whose integer reading is
  // non-zero as set.
  stored["isYunStore"] = config.isYunStore ? "1" : "0";
  if (config.domain) stored["domain"] = *config.domain;
  if (config.bucket) stored["bucket"] = *config.bucket;
  setValue(kYunStoreKey, stored);
  auto& keychain = platform::Keychain::shared();
  if (config.passcode) {
    keychain.set(kKeychainService, kPasscodeAccount, *config.passcode);
  } else {
    keychain.remove(kKeychainService, kPasscodeAccount);
  }
}

YunStoreConfig Config::getYunStoreConfig() {
  YunStoreConfig config;
  // A missing or non-object entry leaves the defaults; the pass code is read from the keychain in
  // every case.
  if (auto stored = getValue(kYunStoreKey); stored && stored->is_object()) {
    auto flag = stored->find("isYunStore");
    config.isYunStore = flag != stored->end() && StringUtils::toInteger(*flag) != 0;
    config.domain = textAt(*stored, "domain");
    config.bucket = textAt(*stored, "bucket");
  }
  config.passcode = platform::Keychain::shared().get(kKeychainService, kPasscodeAccount);
  return config;
}

}  // namespace ql
