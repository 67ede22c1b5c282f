/*
 * Implements the view tree: parent links, frames with autoresizing, coordinate conversion, hit
 * testing, deferred layout and drawing, and a text dump of properties. A parent owns its subviews
 * through shared pointers, and each child points back through a weak pointer plus a raw pointer.
 * setNeedsLayout and setNeedsDisplay post at most one main-loop task at a time; that task lays out
 * and then draws every window. Frame, transform, alpha and background setters also report their
 * new value to the shared Animator under a key such as "frame".
 */
#include "platform/ui/View.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/loop/MainLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ql::ui {

namespace {
// Shared by all views. It is true while a pass task is queued, so many invalidations in one turn
// of the loop post a single task.
bool passScheduled = false;

void schedulePasses() {
  if (passScheduled) return;
  passScheduled = true;
  platform::MainLoop::main().post([] { View::runPendingPasses(); });
}
}  // namespace

View::View(Rect frame) : frame_(frame) {}
View::~View() {
  // Clears the raw back pointers that still name this view, so a subview that outlives it is left
  // with no parent rather than a dangling one.
  for (auto& s : subviews_)
    if (s->parentRaw_ == this) s->parentRaw_ = nullptr;
}

View::Ptr View::superview() const {
  // Prefers the weak link. The raw pointer covers a parent whose weak link is unset or expired,
  // and it gives a result only while that parent is still owned by a shared pointer.
  if (auto p = superview_.lock()) return p;
  if (!parentRaw_) return nullptr;
  return std::static_pointer_cast<View>(parentRaw_->weak_from_this().lock());
}

void View::noteAnimatable(const std::string& key, const std::string& target) {
  Animator::shared().noteChange(*this, key, target);
}

void View::setFrame(Rect f) {
  const Size old = frame_.size;
  bool resized = f.size != frame_.size;
  frame_ = f;
  noteAnimatable("frame", toString(f));
  // A move needs no layout. A resize lays this view out again and autoresizes its subviews against
  // the old size, which recurses through their setFrame.
  if (!resized) return;
  setNeedsLayout();
  // Loops over a copy, so changes to the list made while resizing do not disturb the loop.
  for (auto& s : std::vector<Ptr>(subviews_))
    if (s->autoresizingMask != AutoresizingNone) s->resizeWithOldSuperviewSize(old);
}

namespace {
// One axis: the superview's change shared among the flexible margins and size by their lengths
// (evenly when they are all empty). Returns the new origin and size.
std::pair<double, double> autoresized(double origin, double size, double superOld, double superNew,
                                      bool lead, bool middle, bool trail) {
  // Example: the superview grows from 100 to 150, and a view at x 20, width 60 has a flexible left
  // margin and width. The total is 80, so the left margin gets 50 × 20 / 80 = 12.5 and the width
  // 37.5, giving x 32.5 and width 97.5; the fixed right margin stays 20.
  const double delta = superNew - superOld;
  const int flexibleCount = int(lead) + int(middle) + int(trail);
  if (delta == 0 || flexibleCount == 0) return {origin, size};
  const double leadSize = origin, trailSize = superOld - origin - size;
  const double total = (lead ? leadSize : 0) + (middle ? size : 0) + (trail ? trailSize : 0);
  auto share = [&](bool flexible, double length) {
    if (!flexible) return 0.0;
    // When every flexible length is zero, the change is split evenly, so a zero-width view with a
    // flexible width still grows.
    return total > 0 ? delta * length / total : delta / flexibleCount;
  };
  // The trailing margin's share is not applied directly; it is what remains of the new length.
  return {origin + share(lead, leadSize), size + share(middle, size)};
}
}  // namespace

void View::resizeWithOldSuperviewSize(Size old) {
  auto parent = superview();
  if (!parent || autoresizingMask == AutoresizingNone) return;
  const Size now = parent->frame().size;
  const unsigned m = autoresizingMask;
  auto [x, w] = autoresized(frame_.x(), frame_.width(), old.width, now.width,
                            m & AutoresizingFlexibleLeftMargin, m & AutoresizingFlexibleWidth,
                            m & AutoresizingFlexibleRightMargin);
  auto [y, h] = autoresized(frame_.y(), frame_.height(), old.height, now.height,
                            m & AutoresizingFlexibleTopMargin, m & AutoresizingFlexibleHeight,
                            m & AutoresizingFlexibleBottomMargin);
  // Going through setFrame autoresizes this view's own subviews in turn.
  setFrame({x, y, w, h});
}

void View::setCenter(Point c) {
  setFrame({c.x - frame_.width() / 2, c.y - frame_.height() / 2, frame_.width(), frame_.height()});
}

void View::setTransform(const AffineTransform& t) {
  transform_ = t;
  noteAnimatable("transform", fmt::format("[{} {} {} {} {} {}]", formatNumber(t.a),
                                          formatNumber(t.b), formatNumber(t.c), formatNumber(t.d),
                                          formatNumber(t.tx), formatNumber(t.ty)));
}

void View::setHidden(bool h) {
  if (h == hidden_) return;
  // Hiding resigns any first responder inside the view. Showing marks it for drawing, because
  // display skips hidden views.
  hidden_ = h;
  if (h) endEditing(true);
  if (!h) setNeedsDisplay();
}

void View::setAlpha(double a) {
  // Values outside 0 to 1 are clamped before they are stored and reported.
  alpha_ = std::clamp(a, 0.0, 1.0);
  noteAnimatable("alpha", formatNumber(alpha_));
}

void View::setBackgroundColor(std::optional<Color> c) {
  backgroundColor_ = std::move(c);
  noteAnimatable("backgroundColor", backgroundColor_ ? backgroundColor_->toString() : "none");
}

// ---- tree

void View::attach(const Ptr& v, size_t index) {
  // Refuses null, the view itself and any ancestor of this view, since isDescendantOf counts a
  // view as its own descendant; adding any of these would create a cycle.
  if (!v || v.get() == this || isDescendantOf(v.get())) return;
  // The window is read before the move, so a move between views of the same window sends no
  // notification.
  auto oldWindow = v->window();
  if (auto old = v->superview()) {
    auto& subs = old->subviews_;
    auto it = std::find(subs.begin(), subs.end(), v);
    if (it != subs.end()) {
      Ptr keep = v;  // the old parent may hold the last reference
      // Within the same parent, erasing an earlier position shifts later ones down: moving a to 2
      // in [a, b, c] inserts it at 1, giving [b, a, c].
      if (old.get() == this && static_cast<size_t>(it - subs.begin()) < index) --index;
      subs.erase(it);
    }
  }
  // An index past the end appends.
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), v);
  v->superview_ = std::static_pointer_cast<View>(weak_from_this().lock());
  v->parentRaw_ = this;
  if (oldWindow != v->window()) v->notifyMovedToWindow();
  setNeedsLayout();
}

void View::addSubview(const Ptr& v) { attach(v, subviews_.size()); }
void View::insertSubview(const Ptr& v, size_t index) { attach(v, index); }

void View::removeFromSuperview() {
  auto parent = superview();
  if (!parent) return;
  // Holds a reference so the view survives its erase from the parent's list, which may be its last
  // owner.
  auto keep = std::static_pointer_cast<View>(shared_from_this());
  // Resigning happens while the view is still in its window, before the links are cut.
  endEditing(true);
  parent->willRemoveSubview(*this);
  auto& subs = parent->subviews_;
  subs.erase(std::remove(subs.begin(), subs.end(), keep), subs.end());
  superview_.reset();
  parentRaw_ = nullptr;
  // The window is now null, so the whole subtree is told and marked for drawing.
  notifyMovedToWindow();
}

void View::notifyMovedToWindow() {
  needsDisplay_ = true;
  didMoveToWindow();
  // Parents are told before their subviews, over a copy of the list.
  for (auto& s : std::vector<Ptr>(subviews_)) s->notifyMovedToWindow();
}

void View::bringSubviewToFront(const Ptr& v) {
  auto it = std::find(subviews_.begin(), subviews_.end(), v);
  // Only direct subviews are reordered; any other view is ignored, and no layout or drawing is
  // requested.
  if (it == subviews_.end()) return;
  subviews_.erase(it);
  subviews_.push_back(v);
}

void View::sendSubviewToBack(const Ptr& v) {
  auto it = std::find(subviews_.begin(), subviews_.end(), v);
  if (it == subviews_.end()) return;
  subviews_.erase(it);
  subviews_.insert(subviews_.begin(), v);
}

bool View::isDescendantOf(const View* v) const {
  for (const View* p = this; p; p = p->superview().get())
    if (p == v) return true;
  return false;
}

View::Ptr View::viewWithTag(int t) {
  // Searches depth first, this view before its subviews and earlier subviews first; the first
  // match wins.
  if (tag_ == t) return std::static_pointer_cast<View>(shared_from_this());
  for (auto& s : subviews_)
    if (auto found = s->viewWithTag(t)) return found;
  return nullptr;
}

std::shared_ptr<Window> View::window() const {
  const View* p = this;
  while (auto parent = p->superview()) p = parent.get();
  if (auto* w = dynamic_cast<const Window*>(p))
    return std::static_pointer_cast<Window>(const_cast<Window*>(w)->shared_from_this());
  return nullptr;
}

std::shared_ptr<Responder> View::naturalNextResponder() const {
  // A view's controller comes before its superview in the responder chain.
  if (auto vc = controller_.lock()) return vc;
  return superview();
}

bool View::endEditing(bool) {
  // The flag is ignored. The method resigns the first responder only when it lies in this subtree,
  // and it returns true when there is none or no window.
  auto w = window();
  if (!w) return true;
  auto first = std::dynamic_pointer_cast<View>(w->firstResponder());
  if (!first || !first->isDescendantOf(this)) return true;
  return first->resignFirstResponder();
}

// ---- geometry conversion

Point View::convertPointTo(Point p, const View* to) const {
  // Up to the root.
  Point q = p;
  // Each step up adds the frame origin and removes the bounds origin; the root's own frame is
  // never added. Transforms are not applied.
  for (const View* v = this; v; v = v->superview().get()) {
    if (v == to) return q;
    if (!v->superview()) break;
    Point o = v->boundsOrigin();
    q = {q.x - o.x + v->frame_.x(), q.y - o.y + v->frame_.y()};
  }
  // With no target, the point stays in root coordinates.
  if (!to) return q;
  // Down to `to`: subtract its chain.
  Point base = to->convertPointTo({0, 0}, nullptr);
  return {q.x - base.x, q.y - base.y};
}

Rect View::convertRectTo(Rect r, const View* to) const {
  Point o = convertPointTo(r.origin, to);
  // Only the origin is converted; the size is kept.
  return {o.x, o.y, r.width(), r.height()};
}

// ---- layout and drawing

void View::setNeedsLayout() {
  needsLayout_ = true;
  schedulePasses();
}

void View::layoutIfNeeded() {
  if (needsLayout_) {
    // The flag is cleared before layoutSubviews, so a setNeedsLayout made inside it schedules
    // another pass instead of being lost.
    needsLayout_ = false;
    layoutSubviews();
  }
  // Subviews are laid out after their parent, which may have resized them.
  for (auto& s : std::vector<Ptr>(subviews_)) s->layoutIfNeeded();
}

void View::layoutSubviews() {
  if (layoutHandler_) layoutHandler_(*this);
}

void View::setNeedsDisplay() {
  needsDisplay_ = true;
  schedulePasses();
}

void View::displayIfNeeded() {
  // Drawing is skipped for a hidden view and its whole subtree; their flags stay set.
  if (hidden_) return;
  if (needsDisplay_) {
    needsDisplay_ = false;
    DrawContext ctx;
    draw(ctx);
    // Keeps the operations of the latest draw and counts the draws.
    lastDrawing_ = std::move(ctx.ops);
    ++drawCount_;
  }
  for (auto& s : std::vector<Ptr>(subviews_)) s->displayIfNeeded();
}

void View::runPendingPasses() {
  // Cleared first, so invalidations made during the pass queue a new pass.
  passScheduled = false;
  for (auto& w : Window::windows()) {
    // Each window finishes layout before it is drawn.
    w->layoutIfNeeded();
    w->displayIfNeeded();
  }
}

void View::sizeToFit() {
  Size s = sizeThatFits(frame_.size);
  setFrame({frame_.x(), frame_.y(), s.width, s.height});
}

// ---- touches

bool View::pointInside(Point p) const { return bounds().contains(p); }

View::Ptr View::hitTest(Point p) {
  // Hidden, nearly transparent or non-interactive views remove their whole subtree from touches.
  if (hidden_ || alpha_ < 0.01 || !userInteraction_) return nullptr;
  if (!pointInside(p)) return nullptr;
  // The frontmost (last) subview is tried first. The point is moved into the subview's bounds
  // coordinates, reversing the step in convertPointTo.
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    const auto& s = *it;
    Point o = s->boundsOrigin();
    Point q{p.x - s->frame_.x() + o.x, p.y - s->frame_.y() + o.y};
    if (auto hit = s->hitTest(q)) return hit;
  }
  return std::static_pointer_cast<View>(shared_from_this());
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g) {
  if (!g) return;
  gestures_.push_back(g);
  g->view_ = std::static_pointer_cast<View>(shared_from_this());
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g) {
  gestures_.erase(std::remove(gestures_.begin(), gestures_.end(), g), gestures_.end());
}

// ---- animations

void View::animate(double duration, const std::function<void()>& animations,
                   std::function<void(bool)> completion, double delay, const std::string& name) {
  // The animator takes the delay and the name before the blocks.
  Animator::shared().animate(duration, delay, name, animations, std::move(completion));
}

void View::setAnimationsEnabled(bool enabled) { Animator::shared().setEnabled(enabled); }

// ---- describe

void View::describeProperties(std::vector<std::string>& out) const {
  // Only values that differ from a plain view are listed; a fully transparent background is left
  // out.
  if (backgroundColor_ && backgroundColor_->a > 0)
    out.push_back("bg=" + backgroundColor_->toString());
  if (alpha_ < 1) out.push_back("alpha=" + formatNumber(alpha_));
  if (tag_) out.push_back("tag=" + std::to_string(tag_));
  if (!transform_.isIdentity())
    out.push_back(fmt::format("transform=[{} {} {} {} {} {}]", formatNumber(transform_.a),
                              formatNumber(transform_.b), formatNumber(transform_.c),
                              formatNumber(transform_.d), formatNumber(transform_.tx),
                              formatNumber(transform_.ty)));
  if (layer_.cornerRadius > 0) out.push_back("radius=" + formatNumber(layer_.cornerRadius));
  if (layer_.borderWidth > 0)
    out.push_back("border=" + formatNumber(layer_.borderWidth) +
                  (layer_.borderColor ? " " + layer_.borderColor->toString() : ""));
  if (!layer_.contentsImage.empty()) out.push_back("contents=" + layer_.contentsImage);
  if (layer_.gradient) {
    std::string g = "gradient=";
    for (size_t i = 0; i < layer_.gradient->colors.size(); ++i)
      g += (i ? "," : "") + layer_.gradient->colors[i].toString();
    out.push_back(g);
  }
  if (layer_.shadow.opacity > 0) out.push_back("shadow=" + formatNumber(layer_.shadow.opacity));
  if (layer_.maskRadii)
    out.push_back(fmt::format("mask=({},{},{},{})", formatNumber(layer_.maskRadii->topLeft),
                              formatNumber(layer_.maskRadii->topRight),
                              formatNumber(layer_.maskRadii->bottomLeft),
                              formatNumber(layer_.maskRadii->bottomRight)));
  for (const auto& l : layer_.sublayers) {
    // Each sublayer is one entry: its optional name and frame, then its colours and opacity when
    // set.
    std::string s = "layer" + (l.name.empty() ? "" : ":" + l.name) + toString(l.frame);
    if (l.color) s += " " + l.color->toString();
    if (l.borderColor) s += " border " + l.borderColor->toString();
    if (l.opacity < 1) s += " opacity=" + formatNumber(l.opacity);
    out.push_back(s);
  }
  if (!accessibilityValue.empty()) out.push_back("ax=\"" + accessibilityValue + "\"");
  if (!userInteraction_) out.push_back("noTouch");
}

}  // namespace ql::ui
