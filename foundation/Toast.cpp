/*
 * Shows the app's transient HUDs and runs its spring animations: text toasts, one loading overlay,
 * a check-mark done overlay and two pop springs. The shorter makeText overloads fill in the key
 * window at call time, the short duration and the bottom position, then funnel into the
 * four-argument form. LoadingView keeps its single HUD and that HUD's window in a never-destroyed
 * static Overlay. A toast hides every HUD on its view, which can take the overlay off its window,
 * and the next show puts it back. installHook maps ToastHook requests onto makeText.
 */
#include "foundation/Toast.h"

#include "foundation/AppColor.h"
#include "foundation/ToastHook.h"
#include "foundation/Validators.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

namespace ql {
namespace {

struct Overlay {
  ui::Hud::Ptr hud;
  // The window is held weakly, so the overlay does not keep a closed window alive.
  std::weak_ptr<ui::Window> window;  // the window it was made for
};

Overlay& overlay() {
  // Allocated once and never deleted, so no static destructor ever runs for it.
  static Overlay* o = new Overlay();
  return *o;
}

ui::View::Ptr keyWindow() { return ui::Window::keyWindow(); }

}  // namespace

void Toast::makeText(const Text& text) {
  makeText(keyWindow(), text, ToastDurationShort, ToastPositionBottom);
}
void Toast::makeText(const Text& text, ToastDuration duration) {
  makeText(keyWindow(), text, duration, ToastPositionBottom);
}
void Toast::makeText(const Text& text, ToastPosition position) {
  makeText(keyWindow(), text, ToastDurationShort, position);
}
void Toast::makeText(const ui::View::Ptr& view, const Text& text) {
  makeText(view, text, ToastDurationShort, ToastPositionBottom);
}
void Toast::makeText(const ui::View::Ptr& view, const Text& text, ToastDuration duration) {
  makeText(view, text, duration, ToastPositionBottom);
}
void Toast::makeText(const ui::View::Ptr& view, const Text& text, ToastPosition position) {
  makeText(view, text, ToastDurationShort, position);
}

void Toast::makeText(const ui::View::Ptr& view, const Text& text, ToastDuration duration,
                     ToastPosition position) {
  // Returns before touching any HUD when the view is null or the text is absent or blank.
  // Whitespace-only text counts as blank, so an empty request leaves a showing overlay alone.
  if (Validators::isEmpty(text) || !view) return;
  // Every HUD on the view goes at once, so a new toast replaces the previous one instead of
  // stacking on it. Each toast is a fresh HUD that hides itself after 3.0 s (long) or 1.5 s and
  // then removes itself.
  ui::Hud::hideAllFor(view, false);
  auto hud = ui::Hud::showAddedTo(view, true);
  hud->mode = ui::HudMode::Text;
  hud->yOffset = offset(position);
  hud->labelText.clear();
  hud->detailsLabelText = *text;
  hud->removeFromSuperViewOnHide = true;
  hud->setUserInteractionEnabled(false);
  hud->hide(true, seconds(duration));
}

void Toast::installHook() {
  // Logic below the screens asks for a bottom toast, or a middle one (50 points above the centre,
  // the only middle placement a toast has).
  ToastHook::install(
      [](const std::string& text, int durationCode, const ToastHook::Placement& placement) {
        // placement.offset is ignored: any Middle request sits 50 above the centre. The duration
        // code is cast straight through, so any code other than 0 becomes short.
        makeText(keyWindow(), text, static_cast<ToastDuration>(durationCode),
                 placement.position == ToastHook::Position::Middle ? ToastPositionMiddle
                                                                   : ToastPositionBottom);
      });
}

void LoadingView::show(const std::string& text) {
  auto& o = overlay();
  if (!o.hud) {
    auto window = ui::Window::keyWindow();
    // With no key window on the first call, nothing is kept, and the next show tries again.
    if (!window) return;
    o.hud = ui::Hud::forView(window);
    o.hud->labelFont = ui::Font::boldSystem(15);
    o.hud->labelColor = AppColor::sharedAppColor().colorWithString("#e2e2e2");
    o.hud->dimBackground = false;
    o.window = window;
    window->addSubview(o.hud);
  } else if (!o.hud->superview()) {
    // A toast on its window hid it (and took it off); it goes back where it was made.
    auto window = o.window.lock();
    if (!window) window = ui::Window::keyWindow();
    if (!window) return;
    // From here on, hiding leaves the HUD attached to its window.
    o.hud->removeFromSuperViewOnHide = false;
    window->addSubview(o.hud);
  }
  // The text is replaced on every call, including while the overlay is already showing.
  o.hud->labelText = text;
  o.hud->show(true);
}

// After hide, detach and forget, the next show builds a new HUD rather than reusing this one.
void LoadingView::dismiss() {
  auto& o = overlay();
  if (!o.hud) return;
  o.hud->hide(true);
  o.hud->removeFromSuperview();
  o.hud.reset();
  o.window.reset();
}

ui::Hud::Ptr LoadingView::current() { return overlay().hud; }

// Returns null for a null view. Otherwise the HUD is added, shown and scheduled to hide after
// seconds, and it removes itself when hidden.
ui::Hud::Ptr DoneView::show(const ui::View::Ptr& view, const std::string& text, double seconds) {
  if (!view) return nullptr;
  auto hud = ui::Hud::forView(view);
  hud->mode = ui::HudMode::CustomView;
  auto mark = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 37, 37});
  mark->setImageNamed(kImageName);
  hud->customView = mark;
  hud->labelText = text;
  hud->dimBackground = false;
  hud->removeFromSuperViewOnHide = true;
  view->addSubview(hud);
  hud->show(true);
  hud->hide(true, seconds);
  return hud;
}

PopUtils& PopUtils::sharePopUtils() {
  static PopUtils* instance = new PopUtils();
  return *instance;
}

void PopUtils::addPopAnimation1(const ui::View::Ptr& view, Callback callback) {
  pop(view, 3, 20, std::move(callback));
}

void PopUtils::addPopAnimation2(const ui::View::Ptr& view, Callback callback) {
  pop(view, 2, 10, std::move(callback));
}

// Springs the view's scale to (1, 1) from whatever scale it has, using the given velocity on both
// axes. The animation is added under the key "pop", so a newer pop on the same view replaces an
// older one, and the older completion runs with finished false.
void PopUtils::pop(const ui::View::Ptr& view, double velocity, double bounciness,
                   Callback callback) {
  if (!view) return;
  auto spring = std::make_shared<ui::SpringAnimation>();
  spring->property = ui::SpringAnimation::Property::ScaleXY;
  spring->toValue = {1, 1};
  spring->velocity = {velocity, velocity};
  spring->bounciness = bounciness;
  ui::SpringAnimation copy = *spring;
  // The completion holds the shared spring, which keeps it alive and hands the callback the
  // configured animation rather than the copy. The callback may be empty.
  copy.completion = [spring, callback](bool finished) {
    if (callback) callback(*spring, finished);
  };
  ui::Animator::shared().addSpring(*view, copy, "pop");
}

}  // namespace ql
