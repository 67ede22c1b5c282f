#pragma once
// How logic below the screens shows a toast: the screen kit's Toast installs the hook at start-up
// (Toast::makeText(text, duration)); tests install a recorder. Without a hook nothing is shown.
#include <functional>
#include <string>

namespace ql {

class ToastHook {
 public:
  // Duration codes as Toast knows them: 0 long (3.0 s), anything else short (1.5 s).
  static constexpr int kDurationLong = 0;
  static constexpr int kDurationShort = 1;
  using Hook = std::function<void(const std::string& text, int durationCode)>;

  static void install(Hook hook);
  // Main loop only.
  static void show(const std::string& text, int durationCode);
  static double seconds(int durationCode) { return durationCode == kDurationLong ? 3.0 : 1.5; }
};

}  // namespace ql
