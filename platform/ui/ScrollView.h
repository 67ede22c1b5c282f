#pragma once
// A scroll view: content size, offset (the bounds origin), inset, paging, bounces, indicators,
// scroll-to-top; its delegate hears did-scroll, will-begin-dragging, did-end-dragging and
// did-end-decelerating, in that order for a test's drag. Pull-to-refresh header and load-more
// footer attach to it.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace ql::ui {

class ScrollView;
class RefreshControl;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  // `targetOffset` may be changed to say where the scroll comes to rest.
  virtual void scrollViewWillEndDragging(ScrollView&, Point /*velocity*/, Point& /*targetOffset*/) {
  }
  virtual void scrollViewDidEndDragging(ScrollView&, bool /*decelerate*/) {}
  virtual void scrollViewDidEndDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
  virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
};

inline constexpr double kDecelerationNormal = 0.998;
inline constexpr double kDecelerationFast = 0.99;

class ScrollView : public View {
 public:
  explicit ScrollView(Rect frame = {});
  ~ScrollView() override;

  Size contentSize() const { return contentSize_; }
  void setContentSize(Size s);
  Point contentOffset() const { return offset_; }
  void setContentOffset(Point p, bool animated = false);
  EdgeInsets contentInset() const { return inset_; }
  void setContentInset(EdgeInsets e);
  // The offsets the content rests between.
  Point minOffset() const;
  Point maxOffset() const;

  bool pagingEnabled = false;
  bool bounces = true;
  bool alwaysBounceVertical = false;
  bool alwaysBounceHorizontal = false;
  bool showsVerticalScrollIndicator = true;
  bool showsHorizontalScrollIndicator = true;
  bool scrollEnabled = true;
  bool scrollsToTop = true;
  double decelerationRate = kDecelerationNormal;
  bool isDragging() const { return dragging_; }

  void setDelegate(const std::shared_ptr<ScrollViewDelegate>& d) { delegate_ = d; }
  std::shared_ptr<ScrollViewDelegate> scrollDelegate() const { return delegate_.lock(); }

  // A user's drag moving the content by a translation (positive y pulls the content down), then
  // the scroll coming to rest within the content (paging to a page when paging is on).
  void userDrag(Point translation, Point velocity = {});
  // The status-bar tap: back to the top when scrolls-to-top is on.
  bool tapStatusBar();

  // Pull-to-refresh header and load-more footer (the scroll view keeps them).
  void setRefreshHeader(std::shared_ptr<RefreshControl> h);
  void setRefreshFooter(std::shared_ptr<RefreshControl> f);
  std::shared_ptr<RefreshControl> refreshHeader() const { return header_; }
  std::shared_ptr<RefreshControl> refreshFooter() const { return footer_; }

  std::string className() const override { return "ScrollView"; }
  void describeProperties(std::vector<std::string>& out) const override;

 protected:
  Point boundsOrigin() const override { return offset_; }
  // Subclasses follow the offset (tables place their visible cells).
  virtual void contentOffsetDidChange() {}
  // Where a drag comes to rest (collections ask their layout); the delegate may still change it.
  virtual Point targetContentOffsetForDrag(Point proposed, Point /*velocity*/) { return proposed; }
  void notifyDidScroll();

 private:
  Size contentSize_;
  Point offset_;
  EdgeInsets inset_;
  bool dragging_ = false;
  std::weak_ptr<ScrollViewDelegate> delegate_;
  std::shared_ptr<RefreshControl> header_, footer_;
};

// A pull-to-refresh header or a load-more footer: the owner is held weakly; when it is gone the
// control does nothing. Beginning runs the action.
class RefreshControl {
 public:
  enum class Kind { Header, Footer };
  template <class T>
  RefreshControl(Kind kind, const std::shared_ptr<T>& owner, std::function<void(T&)> action)
      : kind_(kind), owner_(owner) {
    std::weak_ptr<T> w = owner;
    action_ = [w, action] {
      if (auto o = w.lock()) action(*o);
    };
  }
  Kind kind() const { return kind_; }
  bool isRefreshing() const { return refreshing_; }
  bool ownerAlive() const { return !owner_.expired(); }
  // Starts refreshing and runs the action (nothing when already refreshing or the owner is gone).
  bool beginRefreshing();
  void endRefreshing() { refreshing_ = false; }
  bool hidden = false;
  bool noMoreData = false;  // a footer that has loaded everything stops triggering
  std::string title;
  double triggerDistance = 60;

 private:
  Kind kind_;
  std::weak_ptr<void> owner_;
  std::function<void()> action_;
  bool refreshing_ = false;
};

}  // namespace ql::ui
