/*
 * Keeps secrets as a two-level JSON object, mapping service to account to string. The object is
 * read from one file under the current sandbox's library and written back whole after every
 * change. shared() keeps one instance and rebuilds it whenever the sandbox root differs from the
 * one seen on the last call. get reads only memory; set, remove and removeService change memory
 * and then return save()'s result, while a remove that finds nothing writes nothing and returns
 * true.
 */
#include "platform/keychain/Keychain.h"

#include "platform/log/Log.h"
#include "platform/sandbox/Sandbox.h"

namespace ql::platform {

Keychain& Keychain::shared() {
  static Keychain* keychain = nullptr;
  static std::filesystem::path root;
  auto& sandbox = Sandbox::current();
  if (!keychain || root != sandbox.root()) {
    delete keychain;
    root = sandbox.root();
    keychain = new Keychain(sandbox.library() / "Keychain" / "keychain.json");
  }
  return *keychain;
}

Keychain::Keychain(std::filesystem::path file) : file_(std::move(file)) { load(); }

void Keychain::load() {
  items_ = Json::object();
  auto text = readFile(file_);
  if (!text) return;
  // With exceptions off, bad text yields a discarded value instead of throwing, so a damaged file
  // starts the store empty rather than failing construction.
  Json parsed = Json::parse(*text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    QL_LOGE("keychain file is damaged; starting empty");
    return;
  }
  items_ = std::move(parsed);
}

bool Keychain::save() {
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  // Failures here only fill ec and are ignored; the atomic write alone decides what save()
  // returns.
  std::filesystem::permissions(file_.parent_path(), std::filesystem::perms::owner_all, ec);
  return writeFileAtomically(file_, items_.dump(), 0600);
}

std::optional<std::string> Keychain::get(const std::string& service,
                                         const std::string& account) const {
  auto s = items_.find(service);
  if (s == items_.end() || !s->is_object()) return std::nullopt;
  auto a = s->find(account);
  if (a == s->end() || !a->is_string()) return std::nullopt;
  return a->get<std::string>();
}

bool Keychain::set(const std::string& service, const std::string& account,
                   const std::string& value) {
  if (!items_[service].is_object()) items_[service] = Json::object();
  items_[service][account] = value;
  return save();
}

bool Keychain::remove(const std::string& service, const std::string& account) {
  auto s = items_.find(service);
  if (s == items_.end() || !s->is_object() || s->erase(account) == 0) return true;
  return save();
}

bool Keychain::removeService(const std::string& service) {
  if (items_.erase(service) == 0) return true;
  return save();
}

}  // namespace ql::platform
