/*
 * Pages horizontally through one view per item, placed side by side at the carousel's width.
 * reloadData asks the data source for a count and views, lays them out and clamps the current
 * index; layoutSubviews runs the first load once a data source is set. A user's drag (through
 * Tracker) and scrollToItem (through a recorded transition's completion) both end in settle.
 * settle derives the index from the content offset and tells the delegate only when it changed.
 */
#include "platform/ui/Carousel.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Animation.h"
#include "platform/ui/Gesture.h"

namespace ql::ui {

// Hears the end of a user's drag (the carousel's own scroll delegate).
class Carousel::Tracker : public ScrollViewDelegate {
 public:
  explicit Tracker(Carousel* c) : carousel_(c) {}
  // A drag that won't decelerate settles now; otherwise the end of deceleration settles.
  void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
    if (!decelerate) carousel_->settle();
  }
  void scrollViewDidEndDecelerating(ScrollView&) override { carousel_->settle(); }

 private:
  Carousel* carousel_;  // owns this tracker
};

Carousel::Carousel(Rect frame) : ScrollView(frame), tracker_(std::make_shared<Tracker>(this)) {
  pagingEnabled = true;
  showsHorizontalScrollIndicator = false;
  setDelegate(tracker_);
}

View::Ptr Carousel::itemView(int index) const {
  if (index < 0 || index >= numberOfItems()) return nullptr;
  return items_[static_cast<size_t>(index)];
}

void Carousel::reloadData() {
  loaded_ = true;
  if (!tap_) {
    tap_ = std::make_shared<TapGestureRecognizer>();
    // Captured weakly, so the recognizer's action doesn't keep the carousel alive.
    std::weak_ptr<Carousel> weak = self<Carousel>();
    tap_->addAction([weak](GestureRecognizer& g) {
      if (auto c = weak.lock()) c->tapped(g.locationInView());
    });
    addGestureRecognizer(tap_);
  }
  // Old views leave first and are offered back by position: item i may reuse old view i.
  std::vector<View::Ptr> old = std::move(items_);
  items_.clear();
  for (auto& v : old) v->removeFromSuperview();
  auto ds = dataSource_.lock();
  int count = ds ? std::max(0, ds->numberOfItems(*this)) : 0;
  for (int i = 0; i < count; ++i) {
    View::Ptr reusing = static_cast<size_t>(i) < old.size() ? old[static_cast<size_t>(i)] : nullptr;
    View::Ptr v = ds->viewForItem(*this, i, reusing);
    if (!v) v = View::make();
    v->setFrame({i * width(), 0, width(), height()});
    addSubview(v);
    items_.push_back(v);
  }
  setContentSize({count * width(), height()});
  // Clamped to the new items: index 2 reloaded to one item becomes 0.
  current_ = count == 0 ? 0 : std::clamp(current_, 0, count - 1);
  setContentOffset({current_ * width(), 0});
}

void Carousel::scrollToItem(int index, double duration) {
  if (items_.empty()) return;
  index = std::clamp(index, 0, numberOfItems() - 1);
  scrolling_ = true;
  // The offset jumps now; the delegate hears only when the recorded transition's completion
  // settles.
  setContentOffset({index * width(), 0});
  std::weak_ptr<Carousel> weak = self<Carousel>();
  Animator::shared().record(this, "transition", "carouselScroll", duration,
                            {{"index", static_cast<double>(index)}}, [weak](bool) {
                              if (auto c = weak.lock()) c->settle();
                            });
}

void Carousel::settle() {
  scrolling_ = false;
  if (items_.empty() || width() <= 0) return;
  // Rounds offset over width: 375 in a 375-wide carousel gives 1, and a 50-point offset rounds to
  // 0.
  int index = std::clamp(static_cast<int>(std::lround(contentOffset().x / width())), 0,
                         numberOfItems() - 1);
  if (index == current_) return;
  current_ = index;
  // Keeps the carousel alive while the delegate runs.
  auto keep = shared_from_this();
  if (auto d = delegate_.lock()) d->carouselCurrentItemIndexDidChange(*this);
}

void Carousel::tapped(Point local) {
  if (width() <= 0) return;
  // Takes the floor of x over width: x 400 in a 375-wide carousel hits item 1.
  int index = static_cast<int>(std::floor(local.x / width()));
  if (index < 0 || index >= numberOfItems()) return;
  auto keep = shared_from_this();
  if (auto d = delegate_.lock()) d->carouselDidSelectItem(*this, index);
}

void Carousel::layoutSubviews() {
  if (!loaded_ && dataSource_.lock()) reloadData();
  ScrollView::layoutSubviews();
}

void Carousel::describeProperties(std::vector<std::string>& out) const {
  out.push_back("items=" + std::to_string(numberOfItems()));
  out.push_back("current=" + std::to_string(current_));
  ScrollView::describeProperties(out);
}

}  // namespace ql::ui
