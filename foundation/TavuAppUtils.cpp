/*
 * Holds application-wide helpers. Observer tokens are kept in a mutex-guarded map keyed by
 * observer identity and notification name, so one call removes all of an observer's registrations
 * for a name. A UTF-8 decoder feeds the first UTF-16 unit of a text to a pinyin initials table for
 * section letters. Timers and toasts are handed to the main loop when called from another thread.
 * Link builders prefix server or resource hosts read from configuration.
 */
#include "foundation/TavuAppUtils.h"

#include <map>
#include <mutex>
#include <utility>

#include "foundation/NetworkState.h"
#include "foundation/PinyinTable.h"
#include "foundation/SecurityUtils.h"
#include "foundation/ToastHook.h"
#include "platform/config/Config.h"
#include "platform/device/Device.h"
#include "platform/loop/MainLoop.h"

namespace ql {
namespace {

using Registrations =
    std::map<std::pair<const void*, std::string>, std::vector<platform::ObserverToken>>;
std::mutex g_mutex;
Registrations& registrations() {
  // The map is allocated once and never freed, so it stays usable even while other static objects
  // are being destroyed.
  static Registrations* r = new Registrations();
  return *r;
}

// The first UTF-16 unit of a UTF-8 text (the lead surrogate for a supplementary character).
char32_t firstUnit(const std::string& text) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char c = b(0);
  if (c < 0x80) return c;
  // Any 4-byte sequence maps to 0xD800 without being decoded further.
  if (c >= 0xF0) return 0xD800;
  if (c >= 0xE0 && text.size() >= 3) {
    // Three-byte form: "中" (E4 B8 AD) gives (4 << 12) | (0x38 << 6) | 0x2D = 0x4E2D.
    return ((c & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  }
  if (c >= 0xC0 && text.size() >= 2) return ((c & 0x1F) << 6) | (b(1) & 0x3F);
  // A stray continuation byte or a truncated sequence gives U+FFFD.
  return 0xFFFD;
}

}  // namespace

void TavuAppUtils::addObserver(const void* observer, platform::NotificationCenter::Handler handler,
                               const std::string& name) {
  // The centre is called before the lock is taken. Repeated adds for one observer and name pile up
  // tokens, and all of them are dropped together.
  auto token = platform::NotificationCenter::defaultCenter().addObserver(name, std::move(handler));
  std::lock_guard lock(g_mutex);
  registrations()[{observer, name}].push_back(std::move(token));
}

void TavuAppUtils::removeObserver(const void* observer, const std::string& name) {
  std::vector<platform::ObserverToken> tokens;
  {
    std::lock_guard lock(g_mutex);
    auto it = registrations().find({observer, name});
    if (it == registrations().end()) return;
    tokens = std::move(it->second);
    registrations().erase(it);
  }
  // The tokens unregister as they go out of scope, outside our lock.
}

void TavuAppUtils::postNotificationName(const std::string& name, std::any object) {
  platform::NotificationCenter::defaultCenter().post(name, std::move(object));
}

std::string TavuAppUtils::getUUID() { return SecurityUtils::uuidCompact(); }

bool TavuAppUtils::isEmojiInputMode() {
  return platform::Device::current().keyboardLanguage == "emoji";
}

const std::vector<std::string>& TavuAppUtils::getLetterArray() {
  // Built once, on first use; C++ makes this static initialisation thread-safe.
  static const std::vector<std::string> letters = [] {
    std::vector<std::string> out{"\u2729", "#"};
    for (char c = 'A'; c <= 'Z'; ++c) out.emplace_back(1, c);
    return out;
  }();
  return letters;
}

std::optional<std::string> TavuAppUtils::getFirstLetter(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  if (text->empty()) return "#";
  char32_t c = firstUnit(*text);
  char letter = '#';
  if (c >= kPinyinTableFirst && c <= kPinyinTableLast) {
    letter = kPinyinInitials[c - kPinyinTableFirst];
  } else if (c < 128) {
    letter = static_cast<char>(c);
  }
  // Table initials and ASCII letters are both upper-cased here.
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return std::string(1, letter);
}

bool TavuAppUtils::hasHttpPrefix(const std::optional<std::string>& text) {
  if (!text || text->empty()) return false;
  return text->find("http://") != std::string::npos || text->find("https://") != std::string::npos;
}

void TavuAppUtils::delay(std::function<void()> work, double delayTime) {
  // `mutable` so the stored work can be moved into the timer.
  auto schedule = [work = std::move(work), delayTime]() mutable {
    platform::dispatchAfter(delayTime, std::move(work));
  };
  // Timers belong to the main loop: a call from elsewhere hands the scheduling over first.
  if (platform::MainLoop::main().isMainThread()) {
    schedule();
  } else {
    platform::dispatchMain(std::move(schedule));
  }
}

bool TavuAppUtils::hasConnected(bool showToast) {
  bool enabled = NetworkState::networkEnabled();
  if (!enabled && showToast) {
    // The toast itself is shown on the main loop.
    auto toast = [] { ToastHook::show(kNoNetworkText, ToastHook::kDurationLong); };
    if (platform::MainLoop::main().isMainThread()) {
      toast();
    } else {
      platform::dispatchMain(toast);
    }
  }
  return enabled;
}

std::string TavuAppUtils::getApiUrl(const std::string& path) {
  // Any path starting with "http" is returned unchanged, so full addresses pass through.
  if (path.rfind("http", 0) == 0) return path;
  return platform::Config::shared().string(platform::Config::kAppServer) + path;
}

std::string TavuAppUtils::getImageUrl(const std::string& path) {
  if (path.rfind("http", 0) == 0) return path;
  return getImageBase() + path;
}

std::string TavuAppUtils::getImageBase() {
  const auto& config = platform::Config::shared();
  // The two configured parts are joined with no separator added.
  return config.string(platform::Config::kResourceHost) + config.string("picturePath");
}

}  // namespace ql
