/*
 * Builds one ordered configuration object by layering the bundle's defaults, an optional file,
 * per-key environment variables and in-code values, then answers typed lookups from it. load()
 * rebuilds merged_ from scratch each time, so every layer is reapplied in the same order, while
 * overrides_ outlives reloads and is applied last. The getters read only merged_ and convert
 * loosely between strings and numbers.
 */
#include "platform/config/Config.h"

#include <cctype>
#include <cstdlib>

#include "platform/log/Log.h"
#include "platform/sandbox/Sandbox.h"

namespace ql::platform {
namespace {

// Returns nothing for an unreadable file, for text that fails to parse (parse errors are discarded
// rather than thrown) or for a top-level value that is not an object.
std::optional<Json> readObject(const std::filesystem::path& path) {
  auto text = readFile(path);
  if (!text) return std::nullopt;
  Json j = Json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// An environment value takes the type of the default it replaces.
Json typedLike(const Json& like, const std::string& text) {
  // Example: an integer default with text "4321" gives the integer 4321. With text "43x"
  // characters remain after the digits, so the string "43x" is kept. A boolean default accepts
  // only "1", "true" or "yes" as true; any other text becomes false.
  if (like.is_number_integer()) {
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (end && *end == '\0' && !text.empty()) return v;
  } else if (like.is_boolean()) {
    return text == "1" || text == "true" || text == "yes";
  }
  return text;
}

}  // namespace

// Never deleted, so the instance lives for the whole process and references to it stay valid.
Config& Config::shared() {
  static Config* config = new Config();
  return *config;
}

Config::Config() { load(); }

std::string Config::environmentName(const std::string& key) {
  std::string out = "QL_";
  for (size_t i = 0; i < key.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(key[i]);
    // Every uppercase letter except a leading one gets an underscore first, then each character is
    // upper-cased: "msgServerPort" becomes "QL_MSG_SERVER_PORT".
    if (std::isupper(c) && i > 0) out.push_back('_');
    out.push_back(static_cast<char>(std::toupper(c)));
  }
  return out;
}

bool Config::load(const std::optional<std::filesystem::path>& file) {
  bool ok = true;
  // Starting again from the defaults drops file and environment values from an earlier load.
  merged_ = readObject(Sandbox::current().resource("config.json")).value_or(Json::object());
  std::optional<std::filesystem::path> named = file;
  if (!named) {
    const char* env = std::getenv("QL_CONFIG");
    if (env && *env) named = std::filesystem::path(env);
  }
  if (named) {
    if (auto extra = readObject(*named)) {
      // update replaces whole top-level keys: a nested object in the file overwrites the default's
      // instead of merging into it.
      merged_.update(*extra);
    } else {
      QL_LOGE("configuration file {} is missing or not a JSON object", named->string());
      // A failed file still lets the environment and set() layers apply below.
      ok = false;
    }
  }
  // Only keys already present in the defaults or the file are looked up, so a variable for an
  // unknown key is ignored.
  for (auto& [key, value] : merged_.items()) {
    if (const char* env = std::getenv(environmentName(key).c_str())) value = typedLike(value, env);
  }
  // Values from set() go last, so they beat every other layer on each reload.
  merged_.update(overrides_);
  return ok;
}

std::optional<Json> Config::value(const std::string& key) const {
  auto it = merged_.find(key);
  if (it == merged_.end()) return std::nullopt;
  return *it;
}

std::string Config::string(const std::string& key, const std::string& fallback) const {
  auto it = merged_.find(key);
  if (it == merged_.end()) return fallback;
  if (it->is_string()) return it->get<std::string>();
  // Integers come back as decimal text; booleans, floats and objects give the fallback.
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  return fallback;
}

long long Config::integer(const std::string& key, long long fallback) const {
  auto it = merged_.find(key);
  if (it == merged_.end()) return fallback;
  // Floats truncate toward zero here, so 2.9 reads as 2.
  if (it->is_number()) return it->get<long long>();
  if (it->is_string()) {
    char* end = nullptr;
    const std::string s = it->get<std::string>();
    long long v = std::strtoll(s.c_str(), &end, 10);
    // The whole text must be a number: "12" gives 12, while "12a" and "" give the fallback.
    if (!s.empty() && end && *end == '\0') return v;
  }
  return fallback;
}

bool Config::boolean(const std::string& key, bool fallback) const {
  auto it = merged_.find(key);
  if (it == merged_.end()) return fallback;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_string()) return it->get<std::string>() == "true" || it->get<std::string>() == "1";
  // Any nonzero number counts as true.
  if (it->is_number()) return it->get<double>() != 0;
  return fallback;
}

void Config::set(const std::string& key, Json value) {
  // Stored in both places: overrides_ survives the next load(), and merged_ makes the value
  // visible at once.
  overrides_[key] = value;
  merged_[key] = std::move(value);
}

}  // namespace ql::platform
