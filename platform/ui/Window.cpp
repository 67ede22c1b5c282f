/*
 * Keeps a process-wide list of shown windows in show order and a weakly held key window. windows()
 * orders them front first, by level and then by latest shown, and screen hit testing walks that
 * order. Showing or closing a window, or swapping its root, drives the root screen's appear and
 * disappear calls through a non-animated runTransition. Each window weakly holds one first
 * responder; the Responder methods at the end go through moveFocus and dropFocus, which also show
 * or hide the shared keyboard.
 */
#include "platform/ui/Window.h"

#include <algorithm>

#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewController.h"

namespace ql::ui {

namespace {
// Visible windows in the order they were shown.
std::vector<std::shared_ptr<Window>>& shown() {
  // Strong references keep shown windows alive until close or resetAll.
  static std::vector<std::shared_ptr<Window>> w;
  return w;
}
std::weak_ptr<Window>& key() {
  static std::weak_ptr<Window> k;
  return k;
}
}  // namespace

Window::Window(Rect frame) : View(frame) {}

void Window::makeKeyAndVisible() {
  auto self = std::static_pointer_cast<Window>(shared_from_this());
  auto& list = shown();
  // Erasing before the push moves an already-shown window to the end without duplicating it,
  // putting it in front within its level.
  list.erase(std::remove(list.begin(), list.end(), self), list.end());
  list.push_back(self);
  setHidden(false);
  key() = self;
  // The root's appear calls happen only on the first show, not on every makeKeyAndVisible.
  if (!visible_) {
    visible_ = true;
    if (root_) {
      root_->view()->setFrame(bounds());
      // Index 0 keeps the root view behind the window's other subviews.
      if (root_->view()->superview().get() != this) insertSubview(root_->view(), 0);
      ViewController::runTransition({}, {root_}, false, {});
    }
  }
  setNeedsLayout();
}

void Window::makeKeyWindow() { key() = std::static_pointer_cast<Window>(shared_from_this()); }
bool Window::isKeyWindow() const { return key().lock().get() == this; }

void Window::close() {
  auto self = std::static_pointer_cast<Window>(shared_from_this());
  if (auto f = firstResponder()) f->resignFirstResponder();
  auto& list = shown();
  list.erase(std::remove(list.begin(), list.end(), self), list.end());
  // Disappear calls are sent only if the window was visible and has a root.
  if (visible_ && root_) ViewController::runTransition({root_}, {}, false, {});
  visible_ = false;
  // Key passes to the latest shown remaining window, whatever its level, or to none.
  if (isKeyWindow()) key() = list.empty() ? std::weak_ptr<Window>{} : list.back();
}

void Window::setRootViewController(const std::shared_ptr<ViewController>& vc) {
  if (vc == root_) return;
  ViewController::finishRunningTransitions();
  auto old = root_;
  root_ = vc;
  if (vc) {
    vc->view()->setFrame(bounds());
    insertSubview(vc->view(), 0);
  }
  // While hidden, the root's appear calls wait for makeKeyAndVisible.
  if (visible_) ViewController::runTransition({old}, {vc}, false, {});
  // The old view is removed only if it still sits in this window.
  if (old && old->viewIfLoaded() && old->viewIfLoaded()->superview().get() == this)
    old->viewIfLoaded()->removeFromSuperview();
}

std::shared_ptr<ViewController> Window::topViewController() const {
  auto p = root_;
  while (p && p->presentedViewController()) p = p->presentedViewController();
  return p;
}

std::shared_ptr<Window> Window::keyWindow() { return key().lock(); }

std::vector<std::shared_ptr<Window>> Window::windows() {
  // Reversed so the latest shown comes first; the stable sort keeps that order within a level.
  // Example: shown A (level 0), B (0), C (2000) gives C, B, A.
  std::vector<std::shared_ptr<Window>> out(shown().rbegin(), shown().rend());
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a->level_ > b->level_; });
  return out;
}

View::Ptr Window::hitTestScreen(Point p) {
  for (auto& w : windows()) {
    // The screen point becomes window-local by subtracting the window's origin; the first window
    // whose hitTest returns a view wins.
    Point local{p.x - w->frame().x(), p.y - w->frame().y()};
    if (auto hit = w->hitTest(local)) return hit;
  }
  return nullptr;
}

void Window::resetAll() {
  shown().clear();
  key().reset();
}

bool Window::moveFocus(const std::shared_ptr<Responder>& to) {
  auto current = firstResponder_.lock();
  // Already focused: success with no callbacks.
  if (current == to) return true;
  if (current && !current->canResignFirstResponder()) return false;
  // Set before the callbacks, so isFirstResponder reports true inside didBecomeFirstResponder.
  firstResponder_ = to;
  if (current) current->didResignFirstResponder();
  to->didBecomeFirstResponder();
  // The keyboard is hidden only when the old responder showed it and the new one does not.
  if (to->showsKeyboard())
    Keyboard::shared().show();
  else if (current && current->showsKeyboard())
    Keyboard::shared().hide();
  return true;
}

void Window::dropFocus(const std::shared_ptr<Responder>& from) {
  // Only the current first responder can be dropped.
  if (firstResponder_.lock() != from) return;
  firstResponder_.reset();
  from->didResignFirstResponder();
  if (from->showsKeyboard()) Keyboard::shared().hide();
}

StatusBar& StatusBar::shared() {
  static StatusBar s;
  return s;
}

void StatusBar::setHidden(bool hidden, bool animated) {
  hidden_ = hidden;
  animated_ = animated;
}

void StatusBar::setStyle(StatusBarStyle s, bool animated) {
  style_ = s;
  animated_ = animated;
}

// ---- responder chain (lives here: focus belongs to the window)

std::shared_ptr<Responder> Responder::nextResponder() const {
  // An override, while alive, takes precedence over the natural chain.
  if (auto o = nextOverride_.lock()) return o;
  return naturalNextResponder();
}

bool Responder::isFirstResponder() const {
  auto w = responderWindow();
  return w && w->firstResponder().get() == this;
}

bool Responder::becomeFirstResponder() {
  if (!canBecomeFirstResponder()) return false;
  auto w = responderWindow();
  if (!w) return false;
  return w->moveFocus(shared_from_this());
}

bool Responder::resignFirstResponder() {
  auto w = responderWindow();
  // Resigning when not first responder, or with no window, succeeds with no effect.
  if (!w || w->firstResponder().get() != this) return true;
  if (!canResignFirstResponder()) return false;
  w->dropFocus(shared_from_this());
  return true;
}

bool Responder::canPerformAction(const std::string&) const { return false; }

}  // namespace ql::ui
