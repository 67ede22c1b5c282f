#pragma once
// Windows (ordered by level), the key window, focus (one first responder per window), hit testing
// across levels, the root screen, and the status bar the application stand-in reads.
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace ql::ui {

class ViewController;

namespace WindowLevel {
inline constexpr double Normal = 0;
inline constexpr double StatusBar = 1000;
inline constexpr double Alert = 2000;
}  // namespace WindowLevel

class Window : public View {
 public:
  explicit Window(Rect frame = Screen::bounds());
  static std::shared_ptr<Window> make(Rect frame = Screen::bounds()) {
    return std::make_shared<Window>(frame);
  }

  double windowLevel() const { return level_; }
  void setWindowLevel(double level) { level_ = level; }
  // Shows the window in front of others of its level and makes it key.
  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  // Takes the window off the screen (the application forgets it).
  void close();

  // The root screen: its view fills the window; it gets its appear calls when shown.
  void setRootViewController(const std::shared_ptr<ViewController>& vc);
  std::shared_ptr<ViewController> rootViewController() const { return root_; }
  // The top-most screen: the root's presented chain followed to its end.
  std::shared_ptr<ViewController> topViewController() const;

  std::shared_ptr<Responder> firstResponder() const { return firstResponder_.lock(); }

  static std::shared_ptr<Window> keyWindow();
  // Visible windows, front first (higher level first, then the latest shown).
  static std::vector<std::shared_ptr<Window>> windows();
  // The deepest view hit at a screen point, across windows front to back.
  static View::Ptr hitTestScreen(Point p);
  // Forgets every window (tests).
  static void resetAll();

  std::string className() const override { return "Window"; }

 private:
  friend class Responder;
  bool moveFocus(const std::shared_ptr<Responder>& to);
  void dropFocus(const std::shared_ptr<Responder>& from);

  double level_ = WindowLevel::Normal;
  std::shared_ptr<ViewController> root_;
  std::weak_ptr<Responder> firstResponder_;
  bool visible_ = false;
};

enum class StatusBarStyle { Default, LightContent };

// The status bar: hidden flag and style. The application stand-in reads these.
class StatusBar {
 public:
  static StatusBar& shared();
  // Shown, default style, as at process start (tests).
  static void reset() { shared() = StatusBar(); }
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden, bool animated = false);
  StatusBarStyle style() const { return style_; }
  void setStyle(StatusBarStyle s, bool animated = false);
  bool lastChangeAnimated() const { return animated_; }
  double height() const { return hidden_ ? 0 : kStatusBarHeight; }

 private:
  bool hidden_ = false;
  bool animated_ = false;
  StatusBarStyle style_ = StatusBarStyle::Default;
};

}  // namespace ql::ui
