#pragma once
// How logic below the screens shows a toast: the screen kit's Toast installs the hook at start-up
// (Toast::makeText(text, duration) and its placed variants); tests install a recorder. Without a
// hook nothing is shown. Safe to call from any thread: a toast asked for off the main loop is
// posted to it.
#include <cstddef>
#include <functional>
#include <string>

namespace ql {

class ToastHook {
 public:
  // Duration codes as Toast knows them: 0 long (3.0 s), anything else short (1.5 s).
  static constexpr int kDurationLong = 0;
  static constexpr int kDurationShort = 1;

  // Where the toast sits: near the bottom of the key window (the default), or in the middle,
  // `offset` points above the centre.
  enum class Position { Bottom, Middle };
  struct Placement {
    Position position = Position::Bottom;
    double offset = 0;
  };

  using Hook = std::function<void(const std::string& text, int durationCode)>;
  using PlacedHook =
      std::function<void(const std::string& text, int durationCode, const Placement& placement)>;
  static void install(PlacedHook hook);
  // A hook that does not care where the toast sits.
  static void install(Hook hook);
  static void install(std::nullptr_t) { install(PlacedHook()); }

  static void show(const std::string& text, int durationCode);
  static void show(const std::string& text, int durationCode, Placement placement);
  static double seconds(int durationCode) { return durationCode == kDurationLong ? 3.0 : 1.5; }
};

}  // namespace ql
