#pragma once
// App utilities shared by every subsystem (the non-visual half): notification wrappers on the
// default centre, identifiers, section letters and pinyin initials, delayed work on the main
// loop, the network flag with its warning toast, and link builders. The visual half: back to a
// screen or to the main tab frame, the standard back button, the image and video pickers, and
// the browser factory through which every in-app page is opened.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/notify/NotificationCenter.h"

namespace ql {

namespace ui {
class Button;
class NavigationController;
class ViewController;
enum class ImageSource;
}  // namespace ui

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
  // The resource host's picture base: "resourceHost" followed by "picturePath".
  static std::string getImageBase();

  // ---- the visual half (main loop only)

  // Pops, animated, to the topmost screen of the stack for which `isOfClass` holds.
  static void back(const std::shared_ptr<ui::NavigationController>& nav,
                   const std::function<bool(const ui::ViewController&)>& isOfClass);
  // back(nav, T): to the topmost screen of class T or a subclass of it.
  template <class T>
  static void back(const std::shared_ptr<ui::NavigationController>& nav) {
    back(nav, [](const ui::ViewController& vc) { return dynamic_cast<const T*>(&vc) != nullptr; });
  }
  // Pops, animated, to the topmost main frame, selecting the tab when one is given.
  static void goHome(const std::shared_ptr<ui::NavigationController>& nav,
                     std::optional<size_t> selectedIndex = std::nullopt);
  // 30 x 40, "nav_back" with itself at alpha 0.2 pressed, as the left item; no action.
  static std::shared_ptr<ui::Button> addBackButton(
      const std::shared_ptr<ui::ViewController>& controller);
  static std::shared_ptr<ui::Button> addBackButton(
      const std::shared_ptr<ui::ViewController>& controller,
      std::function<void(ui::ViewController&)> action);
  // The controller is the picker's delegate (when it implements the picker delegate).
  static void openImagePicker(const std::shared_ptr<ui::ViewController>& controller,
                              ui::ImageSource sourceType, bool allowsEditing = false);
  static void openVideoPicker(const std::shared_ptr<ui::ViewController>& controller,
                              ui::ImageSource sourceType, bool allowsEditing,
                              double maximumDuration);
  static bool useWkWebView() { return true; }
  // The address is opened exactly as the caller built it.
  static void pushBrowserController(const std::shared_ptr<ui::NavigationController>& nav,
                                    const std::string& url,
                                    const std::optional<std::string>& title = std::nullopt,
                                    const std::optional<std::string>& cpId = std::nullopt,
                                    const std::optional<std::string>& appPage = std::nullopt,
                                    const std::shared_ptr<ui::ViewController>& backController = {});

  static constexpr const char* kNoNetworkText = "没有网络连接，请连接网络";
  static constexpr const char* kDeviceUnsupportedText = "该设备不支持";
};

}  // namespace ql
