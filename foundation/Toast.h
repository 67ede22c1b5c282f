#pragma once
// The app's transient feedback: the toast (a text over a view for 1.5 or 3 s that takes no
// touches), the one loading overlay on the key window, and the two spring "pop" animations.
// Built on the screen kit's HUD and spring animations. Main loop only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Animation.h"
#include "platform/ui/Hud.h"

namespace ql {

// Duration codes: 0 long (3.0 s); every other value counts as short (1.5 s).
enum ToastDuration : int { ToastDurationLong = 0, ToastDurationShort = 1 };
// Position codes: 0 middle (50 above the centre); every other value counts as bottom (150 below).
enum ToastPosition : int { ToastPositionMiddle = 0, ToastPositionBottom = 1 };

class Toast {
 public:
  using Text = std::optional<std::string>;
  // Without a view: the key window at the moment of the call.
  static void makeText(const Text& text);
  static void makeText(const Text& text, ToastDuration duration);
  static void makeText(const Text& text, ToastPosition position);
  static void makeText(const ui::View::Ptr& view, const Text& text);
  static void makeText(const ui::View::Ptr& view, const Text& text, ToastDuration duration);
  static void makeText(const ui::View::Ptr& view, const Text& text, ToastPosition position);
  static void makeText(const ui::View::Ptr& view, const Text& text, ToastDuration duration,
                       ToastPosition position);

  static double seconds(ToastDuration d) { return d == ToastDurationLong ? 3.0 : 1.5; }
  static double offset(ToastPosition p) { return p == ToastPositionMiddle ? -50 : 150; }
  // Makes logic's toast hook (the network warning) show real toasts on the key window.
  static void installHook();
};

class LoadingView {
 public:
  // Shows the one overlay (made for the key window on first need) with the text.
  static void show(const std::string& text);
  static void show() { show("加载中..."); }
  // Hides, removes and forgets the overlay; nothing when there is none.
  static void dismiss();
  // The current overlay, if any (tests and screens that read its text).
  static ui::Hud::Ptr current();
};

// The done overlay of the composers: a check mark and a text over a view, without dimming, that
// taps do not dismiss; it fades out when the clock passes `seconds`.
class DoneView {
 public:
  static ui::Hud::Ptr show(const ui::View::Ptr& view, const std::string& text,
                           double seconds = kSeconds);
  static constexpr double kSeconds = 1.5;
  static constexpr const char* kImageName = "37x-Checkmark";
};

class PopUtils {
 public:
  // The animation that ended and whether it ran to its end.
  using Callback = std::function<void(const ui::SpringAnimation& animation, bool finished)>;
  static PopUtils& sharePopUtils();
  // Strong pop: velocity (3, 3), bounciness 20.
  void addPopAnimation1(const ui::View::Ptr& view, Callback callback);
  // Gentle pop: velocity (2, 2), bounciness 10.
  void addPopAnimation2(const ui::View::Ptr& view, Callback callback);

 private:
  void pop(const ui::View::Ptr& view, double velocity, double bounciness, Callback callback);
};

}  // namespace ql
