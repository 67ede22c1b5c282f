#pragma once
// Small app settings over the standard key-value settings, among them the cloud-storage upload
// settings `YunStoreConfig`. Not the deployment configuration (that is platform::Config). The
// storage pass code is a credential: it lives in the keychain, never in the settings file.
#include <optional>
#include <string>

#include "platform/JsonFwd.h"

namespace ql {

struct YunStoreConfig {
  bool isYunStore = false;
  std::optional<std::string> domain;
  std::optional<std::string> bucket;
  std::optional<std::string> passcode;  // kept in the keychain
};

class Config {
 public:
  // Stores the value and writes the settings file at once.
  static void setValue(const std::string& key, const Json& value);
  static std::optional<Json> getValue(const std::string& key);
  // False when absent.
  static bool getBoolValue(const std::string& key);

  static void setYunStoreConfig(const YunStoreConfig& config);
  static YunStoreConfig getYunStoreConfig();

  static constexpr const char* kYunStoreKey = "config_yun_store";
  static constexpr const char* kKeychainService = "config_yun_store";
  static constexpr const char* kPasscodeAccount = "passcode";
};

}  // namespace ql
