#pragma once
// App utilities shared by every subsystem (the non-visual half): notification wrappers on the
// default centre, identifiers, section letters and pinyin initials, delayed work on the main
// loop, the network flag with its warning toast, and link builders.
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/notify/NotificationCenter.h"

namespace ql {

class TavuAppUtils {
 public:
  // Registrations are kept per observer and name; `observer` is only an identity.
  static void addObserver(const void* observer, platform::NotificationCenter::Handler handler,
                          const std::string& name);
  // Removes that observer's registrations for that name.
  static void removeObserver(const void* observer, const std::string& name);
  static void postNotificationName(const std::string& name, std::any object = {});

  // 32 lower-case hex digits (random, version 4).
  static std::string getUUID();
  // The device profile's keyboard language is "emoji".
  static bool isEmojiInputMode();
  // "✩", "#", "A" ... "Z".
  static const std::vector<std::string>& getLetterArray();
  // Upper-case pinyin initial of a leading CJK character, an ASCII character upper-cased, "#"
  // for anything else or the empty text; none for none.
  static std::optional<std::string> getFirstLetter(const std::optional<std::string>& text);
  // Containment of "http://" or "https://", case-sensitive.
  static bool hasHttpPrefix(const std::optional<std::string>& text);

  // Runs work once on the main loop after the delay, whatever thread asks.
  static void delay(std::function<void()> work, double delayTime = 0.2);

  // The network flag (NetworkState). Off with showToast: the long warning toast first.
  static bool hasConnected(bool showToast = false);

  static std::string getApiUrl(const std::string& path);
  static std::string getImageUrl(const std::string& path);

  static constexpr const char* kNoNetworkText = "没有网络连接，请连接网络";
};

}  // namespace ql
