#pragma once
// Key-value settings kept as one JSON file in the sandbox's preferences folder. Every change is
// written through atomically; a damaged file reads as empty (and is logged), never a crash.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/Json.h"
#include "platform/loop/MainLoop.h"

namespace ql::platform {

class Settings {
 public:
  // The app's standard settings, in the current sandbox.
  static Settings& standard();
  explicit Settings(std::filesystem::path file);

  void setString(const std::string& key, const std::string& value);
  void setNumber(const std::string& key, double value);
  void setInteger(const std::string& key, long long value);
  void setBool(const std::string& key, bool value);
  void setDate(const std::string& key, TimePoint value);
  void setJson(const std::string& key, const Json& value);
  void remove(const std::string& key);
  // The registration domain: a text read when the settings hold no value of their own under the
  // key; never written to the file and gone with the process.
  void registerDefault(const std::string& key, const std::string& value);

  std::optional<std::string> string(const std::string& key) const;
  std::optional<double> number(const std::string& key) const;
  std::optional<long long> integer(const std::string& key) const;
  // Like the phone: absent reads as false; the text "true"/"YES"/"1" and non-zero numbers as true.
  bool boolValue(const std::string& key) const;
  std::optional<TimePoint> date(const std::string& key) const;
  std::optional<Json> json(const std::string& key) const;
  bool contains(const std::string& key) const;

  // Writes pending changes (every change is already written through; kept for callers).
  bool synchronize();
  // Re-reads the file (what another instance wrote).
  void reload();
  const std::filesystem::path& file() const { return file_; }

 private:
  void put(const std::string& key, Json value);
  std::filesystem::path file_;
  Json values_ = Json::object();
  std::map<std::string, std::string> registered_;
  bool dirty_ = false;
};

}  // namespace ql::platform
