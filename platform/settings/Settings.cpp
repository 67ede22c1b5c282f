/*
 * Keeps key-value settings as one JSON object in memory, loaded from a file at construction and
 * written back through synchronize after every put or successful remove. Typed getters convert
 * between stored kinds: a string read gives integers as text and booleans as "1" or "0", a number
 * read accepts booleans and numeric text, and dates are stored as objects holding seconds since
 * the clock's epoch under a marker key. Registered defaults live only in memory and only the
 * string getter consults them. standard() hands out one shared instance per sandbox root and
 * rebuilds it when the root changes.
 */
#include "platform/settings/Settings.h"

#include "platform/log/Log.h"
#include "platform/sandbox/Sandbox.h"

namespace ql::platform {
namespace {
// The sole member of the object a date is stored as; date() rejects any value lacking it, so a
// plain number under a key never reads as a date.
constexpr const char* kDateKey = "$date";
}

Settings& Settings::standard() {
  static Settings* settings = nullptr;
  static std::filesystem::path root;
  // A test that re-roots the sandbox gets settings of its own sandbox.
  auto& sandbox = Sandbox::current();
  // The instance is rebuilt whenever the sandbox root differs from the one it was made for, and
  // the old one is deleted, so a reference obtained before the change must not be used after it.
  if (!settings || root != sandbox.root()) {
    delete settings;
    root = sandbox.root();
    // The file is the bundle identifier plus ".json" inside the preferences folder; for example,
    // an identifier of "app" gives preferences/app.json.
    settings = new Settings(sandbox.preferences() / (sandbox.bundleIdentifier() + ".json"));
  }
  return *settings;
}

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) { reload(); }

void Settings::reload() {
  // Values and the dirty flag are cleared first, so a missing or damaged file leaves an empty
  // object and drops any unsaved changes.
  values_ = Json::object();
  dirty_ = false;
  auto text = readFile(file_);
  if (!text) return;
  // With exceptions turned off, bad syntax yields a discarded value instead of throwing; a valid
  // array or scalar is refused as well, since every getter looks values up by key.
  Json parsed = Json::parse(*text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    QL_LOGE("settings file {} is damaged; starting empty", file_.string());
    return;
  }
  values_ = std::move(parsed);
}

// Every setter ends here, so each change reaches the file at once; a failed write leaves dirty_
// set, and the next change writes the whole object again.
void Settings::put(const std::string& key, Json value) {
  values_[key] = std::move(value);
  dirty_ = true;
  synchronize();
}

void Settings::setString(const std::string& key, const std::string& value) { put(key, value); }
void Settings::setNumber(const std::string& key, double value) { put(key, value); }
void Settings::setInteger(const std::string& key, long long value) { put(key, value); }
void Settings::setBool(const std::string& key, bool value) { put(key, value); }
void Settings::setJson(const std::string& key, const Json& value) { put(key, value); }
void Settings::setDate(const std::string& key, TimePoint value) {
  double secs = std::chrono::duration<double>(value.time_since_epoch()).count();
  put(key, Json{{kDateKey, secs}});
}

void Settings::remove(const std::string& key) {
  // Only an actual erase marks the settings dirty and writes, so removing an absent key touches no
  // file.
  if (values_.erase(key) > 0) {
    dirty_ = true;
    synchronize();
  }
}

bool Settings::contains(const std::string& key) const { return values_.contains(key); }

void Settings::registerDefault(const std::string& key, const std::string& value) {
  registered_[key] = value;
}

std::optional<std::string> Settings::string(const std::string& key) const {
  auto it = values_.find(key);
  // Defaults are used only when the key is absent; a stored value of another kind, such as an
  // object or a float, still yields nullopt rather than the default.
  if (it == values_.end()) {
    auto r = registered_.find(key);
    if (r == registered_.end()) return std::nullopt;
    return r->second;
  }
  if (it->is_string()) return it->get<std::string>();
  // Integers come back as decimal text, so 7 gives "7"; floating numbers are not converted.
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  if (it->is_boolean()) return it->get<bool>() ? "1" : "0";
  return std::nullopt;
}

std::optional<double> Settings::number(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (it->is_number()) return it->get<double>();
  if (it->is_boolean()) return it->get<bool>() ? 1.0 : 0.0;
  if (it->is_string()) {
    try {
      // std::stod throws on text without a leading number or out of range, and that reads as
      // nullopt; "2.5" gives 2.5.
      return std::stod(it->get<std::string>());
    } catch (...) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<long long> Settings::integer(const std::string& key) const {
  auto n = number(key);
  if (!n) return std::nullopt;
  // Truncates toward zero, so 29.9 gives 29, and inherits number's conversions, so "7" and true
  // also give integers.
  return static_cast<long long>(*n);
}

bool Settings::boolValue(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  // Any non-zero number is true, 0.5 included.
  if (it->is_number()) return it->get<double>() != 0;
  if (it->is_string()) {
    auto s = it->get<std::string>();
    // The comparison is exact, so "TRUE" or "Yes" read as false.
    return s == "true" || s == "YES" || s == "yes" || s == "1";
  }
  return false;
}

std::optional<TimePoint> Settings::date(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_object() || !it->contains(kDateKey)) return std::nullopt;
  const auto& v = (*it)[kDateKey];
  if (!v.is_number()) return std::nullopt;
  // Seconds are converted back to the clock's own tick with duration_cast, which truncates any
  // remainder below one tick.
  return TimePoint(std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(v.get<double>())));
}

std::optional<Json> Settings::json(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return *it;
}

bool Settings::synchronize() {
  // With nothing pending, this succeeds without touching the file.
  if (!dirty_) return true;
  // Writes the whole object with a two-space indent; on failure dirty_ stays set so that a later
  // call retries.
  if (!writeFileAtomically(file_, values_.dump(2))) return false;
  dirty_ = false;
  return true;
}

}  // namespace ql::platform
