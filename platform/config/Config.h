#pragma once
// Deployment configuration: server addresses, ports, salts, app keys and fixed ids.
// Layers, later ones winning: the bundle's "config.json" defaults, a configuration file (named on
// the command line, else by $QL_CONFIG), single environment variables (key "appServer" is read
// from $QL_APP_SERVER), and values set in code (tests point these at the local peer).
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Json.h"

namespace ql::platform {

class Config {
 public:
  static Config& shared();

  // Rebuilds the layers; `file` is the command line's configuration file, if any.
  // Returns false (and keeps the defaults) when a named file is missing or not a JSON object.
  bool load(const std::optional<std::filesystem::path>& file = std::nullopt);

  std::string string(const std::string& key, const std::string& fallback = {}) const;
  long long integer(const std::string& key, long long fallback = 0) const;
  bool boolean(const std::string& key, bool fallback = false) const;
  std::optional<Json> value(const std::string& key) const;

  void set(const std::string& key, Json value);
  // Drops every value set() put in, back to the files and the environment (tests).
  void clearOverrides() {
    overrides_ = Json::object();
    load();
  }
  const Json& all() const { return merged_; }

  // "appServer" -> "QL_APP_SERVER"
  static std::string environmentName(const std::string& key);

  // Well-known keys.
  static constexpr const char* kAppServer = "appServer";
  static constexpr const char* kPortal = "portal";
  static constexpr const char* kResourceHost = "resourceHost";
  static constexpr const char* kMsgServerHost = "msgServerHost";
  static constexpr const char* kMsgServerPort = "msgServerPort";
  static constexpr const char* kStatisticsCollector = "statisticsCollector";
  static constexpr const char* kAppVersion = "appVersion";

 private:
  Config();
  Json merged_ = Json::object();
  Json overrides_ = Json::object();
};

}  // namespace ql::platform
