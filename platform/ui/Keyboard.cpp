/*
 * Keeps the single on-screen keyboard's visibility, height, animation duration and input language.
 * On each state change it posts notifications carrying the frame before and after. `show`, `hide`
 * and `setHeight` read `frame()`, change state, then read it again. `post` stores both frames as
 * JSON arrays and the duration in the user info. The static readers turn that user info back into
 * values, giving an empty Rect or 0 when a key is missing or malformed.
 */
#include "platform/ui/Keyboard.h"

#include "platform/notify/NotificationCenter.h"

namespace ql::ui {

namespace {
Json rectJson(Rect r) { return Json::array({r.x(), r.y(), r.width(), r.height()}); }
Rect rectFrom(const Json& j) {
  // An entry with the wrong shape or a non-number gives an empty Rect instead of failing.
  if (!j.is_array() || j.size() != 4) return {};
  for (const auto& v : j)
    if (!v.is_number()) return {};
  return {j[0].get<double>(), j[1].get<double>(), j[2].get<double>(), j[3].get<double>()};
}
}  // namespace

Keyboard& Keyboard::shared() {
  // `reset()` assigns a fresh Keyboard over this instance, so callers holding the reference see
  // the defaults.
  static Keyboard k;
  return k;
}

Rect Keyboard::frame() const {
  Rect s = Screen::bounds();
  // On a 667-point screen with height 216, y is 451 when visible and 667 when hidden. Only y
  // depends on visibility.
  return {0, visible_ ? s.height() - height_ : s.height(), s.width(), height_};
}

void Keyboard::post(const char* name, Rect begin, Rect end) {
  Json info = Json::object();
  info[kKeyboardFrameBeginKey] = rectJson(begin);
  info[kKeyboardFrameEndKey] = rectJson(end);
  info[kKeyboardDurationKey] = duration_;
  platform::postNotification(name, {}, info);
}

void Keyboard::show() {
  // The frame is read on each side of the flag change so begin and end differ.
  Rect begin = frame();
  visible_ = true;
  Rect end = frame();
  post(kKeyboardWillShowNotification, begin, end);
  post(kKeyboardDidChangeFrameNotification, begin, end);
  post(kKeyboardDidShowNotification, begin, end);
}

void Keyboard::hide() {
  // An already hidden keyboard posts nothing. `show` has no such guard, so each focus change
  // repeats will-show.
  if (!visible_) return;
  Rect begin = frame();
  visible_ = false;
  Rect end = frame();
  post(kKeyboardWillHideNotification, begin, end);
  post(kKeyboardDidChangeFrameNotification, begin, end);
  post(kKeyboardDidHideNotification, begin, end);
}

void Keyboard::setHeight(double h) {
  Rect begin = frame();
  height_ = h;
  // While hidden, the new height is only stored and takes effect at the next show.
  if (!visible_) return;
  Rect end = frame();
  post(kKeyboardWillShowNotification, begin, end);
  post(kKeyboardDidChangeFrameNotification, begin, end);
}

Rect Keyboard::beginFrame(const platform::Notification& n) {
  return n.userInfo.contains(kKeyboardFrameBeginKey) ? rectFrom(n.userInfo[kKeyboardFrameBeginKey])
                                                     : Rect{};
}
Rect Keyboard::endFrame(const platform::Notification& n) {
  return n.userInfo.contains(kKeyboardFrameEndKey) ? rectFrom(n.userInfo[kKeyboardFrameEndKey])
                                                   : Rect{};
}
double Keyboard::animationDuration(const platform::Notification& n) {
  auto it = n.userInfo.find(kKeyboardDurationKey);
  // A missing or non-numeric duration reads as 0.
  return it != n.userInfo.end() && it->is_number() ? it->get<double>() : 0;
}

}  // namespace ql::ui
