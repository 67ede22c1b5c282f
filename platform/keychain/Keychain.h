#pragma once
// The secret store: values by service and account, in one 0600 file of the sandbox, written
// atomically. Secrets live here and nowhere else (never in settings or the user record).
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Json.h"

namespace ql::platform {

class Keychain {
 public:
  static Keychain& shared();
  explicit Keychain(std::filesystem::path file);

  std::optional<std::string> get(const std::string& service, const std::string& account) const;
  bool set(const std::string& service, const std::string& account, const std::string& value);
  bool remove(const std::string& service, const std::string& account);
  // Removes every item of a service (logout clears the session's secrets).
  bool removeService(const std::string& service);

  const std::filesystem::path& file() const { return file_; }

 private:
  void load();
  bool save();
  std::filesystem::path file_;
  Json items_ = Json::object();
};

}  // namespace ql::platform
