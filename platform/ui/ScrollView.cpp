/*
 * Implements the scroll view's offset limits, set and dragged scrolling, the status-bar jump to
 * the top and the refresh controls' start. Each offset change writes offset_, then calls
 * contentOffsetDidChange for subclasses, then notifyDidScroll for the weakly held delegate.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace ql::ui {

ScrollView::ScrollView(Rect frame) : View(frame) {}
ScrollView::~ScrollView() = default;

void ScrollView::setContentSize(Size s) { contentSize_ = s; }

void ScrollView::setContentInset(EdgeInsets e) { inset_ = e; }

Point ScrollView::minOffset() const { return {-inset_.left, -inset_.top}; }

// The maximum is how far the content plus the end insets reaches past the view, but never below
// the minimum. Content 1000 high, bottom inset 20 and view 500 high give y 520; content 300 high
// gives the minimum y.
Point ScrollView::maxOffset() const {
  Point lo = minOffset();
  return {std::max(lo.x, contentSize_.width + inset_.right - width()),
          std::max(lo.y, contentSize_.height + inset_.bottom - height())};
}

void ScrollView::notifyDidScroll() {
  if (auto d = delegate_.lock()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point p, bool animated) {
  // An unchanged offset returns before any callback, including the animation end when animated is
  // set.
  if (p == offset_) return;
  offset_ = p;
  contentOffsetDidChange();
  notifyDidScroll();
  if (animated)
    if (auto d = delegate_.lock()) d->scrollViewDidEndScrollingAnimation(*this);
}

void ScrollView::userDrag(Point translation, Point velocity) {
  if (!scrollEnabled || isHidden()) return;
  // Holds the view alive while the delegate callbacks below run.
  auto keep = shared_from_this();
  dragging_ = true;
  if (auto d = delegate_.lock()) d->scrollViewWillBeginDragging(*this);
  Point moved{offset_.x - translation.x, offset_.y - translation.y};
  // With bounces on, the drag may leave the offset past its limits; the clamped rest point below
  // pulls it back.
  if (!bounces) {
    moved.x = std::clamp(moved.x, minOffset().x, maxOffset().x);
    moved.y = std::clamp(moved.y, minOffset().y, maxOffset().y);
  }
  offset_ = moved;
  contentOffsetDidChange();
  notifyDidScroll();
  // Where it comes to rest.
  Point rest{std::clamp(moved.x, minOffset().x, maxOffset().x),
             std::clamp(moved.y, minOffset().y, maxOffset().y)};
  if (pagingEnabled && width() > 0 && height() > 0) {
    // Snaps to the nearest page multiple. Width 320 and rest x 500 round 1.5625 up to 2, giving
    // 640 before clamping.
    rest.x = std::clamp(std::round(rest.x / width()) * width(), minOffset().x, maxOffset().x);
    rest.y = std::clamp(std::round(rest.y / height()) * height(), minOffset().y, maxOffset().y);
  }
  rest = targetContentOffsetForDrag(rest, velocity);
  if (auto d = delegate_.lock()) d->scrollViewWillEndDragging(*this, velocity, rest);
  // The pull past the top or the end triggers the refresh controls.
  if (header_ && !header_->hidden && -moved.y - inset_.top >= header_->triggerDistance)
    header_->beginRefreshing();
  if (footer_ && !footer_->hidden && !footer_->noMoreData && moved.y >= maxOffset().y)
    footer_->beginRefreshing();
  dragging_ = false;
  // Decelerating means the rest point differs from where the drag left the offset. The offset then
  // jumps straight to it, with one more did-scroll.
  bool decelerate = rest != offset_;
  if (auto d = delegate_.lock()) d->scrollViewDidEndDragging(*this, decelerate);
  if (decelerate) {
    offset_ = rest;
    contentOffsetDidChange();
    notifyDidScroll();
    if (auto d = delegate_.lock()) d->scrollViewDidEndDecelerating(*this);
  }
}

bool ScrollView::tapStatusBar() {
  if (!scrollsToTop) return false;
  if (auto d = delegate_.lock())
    if (!d->scrollViewShouldScrollToTop(*this)) return false;
  setContentOffset({offset_.x, minOffset().y}, true);
  return true;
}

void ScrollView::setRefreshHeader(std::shared_ptr<RefreshControl> h) { header_ = std::move(h); }
void ScrollView::setRefreshFooter(std::shared_ptr<RefreshControl> f) { footer_ = std::move(f); }

void ScrollView::describeProperties(std::vector<std::string>& out) const {
  if (offset_ != Point{}) out.push_back("offset=" + toString(offset_));
  if (!contentSize_.isZero()) out.push_back("content=" + toString(contentSize_));
  if (header_ && header_->isRefreshing()) out.push_back("refreshing");
  if (footer_ && footer_->isRefreshing()) out.push_back("loadingMore");
  View::describeProperties(out);
}

bool RefreshControl::beginRefreshing() {
  // refreshing_ is set before the action runs, so a call made from inside the action returns
  // false.
  if (refreshing_ || owner_.expired()) return false;
  refreshing_ = true;
  if (action_) action_();
  return true;
}

}  // namespace ql::ui
