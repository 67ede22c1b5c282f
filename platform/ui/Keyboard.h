#pragma once
// The on-screen keyboard: shown when a text input takes focus, hidden when the last one lets go.
// Posts will-show, will-hide and did-change-frame (and did-show, did-hide) with begin and end
// frames and the duration in the user info. Tests change its height and input language.
#include <string>

#include "platform/ui/Geometry.h"

namespace ql::platform {
struct Notification;
}

namespace ql::ui {

inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* kKeyboardDidChangeFrameNotification =
    "UIKeyboardDidChangeFrameNotification";
// User-info keys; frames are [x, y, width, height] in screen points.
inline constexpr const char* kKeyboardFrameBeginKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* kKeyboardFrameEndKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* kKeyboardDurationKey = "UIKeyboardAnimationDurationUserInfoKey";
// Posted when a text input's text changes by the user.
inline constexpr const char* kTextFieldTextDidChangeNotification =
    "UITextFieldTextDidChangeNotification";
inline constexpr const char* kTextViewTextDidChangeNotification =
    "UITextViewTextDidChangeNotification";

class Keyboard {
 public:
  static Keyboard& shared();
  // Hidden, with the default height, duration and language, as at process start (tests).
  static void reset() { shared() = Keyboard(); }

  bool isVisible() const { return visible_; }
  // Where the keyboard is (visible) or would rest (hidden: just below the screen).
  Rect frame() const;
  double height() const { return height_; }
  // Tests: a new height; while visible it moves at once (will-show and did-change-frame).
  void setHeight(double h);
  double duration() const { return duration_; }
  void setDuration(double d) { duration_ = d; }
  // "zh-Hans" by default; tests set "emoji".
  const std::string& inputLanguage() const { return language_; }
  void setInputLanguage(const std::string& l) { language_ = l; }

  // Raised by focus changes.
  void show();
  void hide();

  static Rect beginFrame(const platform::Notification& n);
  static Rect endFrame(const platform::Notification& n);
  static double animationDuration(const platform::Notification& n);

 private:
  void post(const char* name, Rect begin, Rect end);
  bool visible_ = false;
  double height_ = 216;
  double duration_ = 0.25;
  std::string language_ = "zh-Hans";
};

}  // namespace ql::ui
