#pragma once
// The carousel: one item per page side by side, a view per item from the data source, a current
// index, scrolls to an index over a duration, item taps and the current-item change told to the
// delegate when a scroll ends (a user's drag or a scroll in code). Reload asks everything again.
// The carousel is its own scroll delegate: screens listen through `CarouselDelegate`.
#include <memory>
#include <vector>

#include "platform/ui/ScrollView.h"

namespace ql::ui {

class Carousel;
class TapGestureRecognizer;

class CarouselDataSource {
 public:
  virtual ~CarouselDataSource() = default;
  virtual int numberOfItems(Carousel&) = 0;
  // `reusing` is a view that left the carousel, or none; it may be ignored.
  virtual View::Ptr viewForItem(Carousel&, int index, View::Ptr reusing) = 0;
};

class CarouselDelegate {
 public:
  virtual ~CarouselDelegate() = default;
  virtual void carouselDidSelectItem(Carousel&, int /*index*/) {}
  virtual void carouselCurrentItemIndexDidChange(Carousel&) {}
};

class Carousel : public ScrollView {
 public:
  explicit Carousel(Rect frame = {});

  void setDataSource(const std::shared_ptr<CarouselDataSource>& d) { dataSource_ = d; }
  void setCarouselDelegate(const std::shared_ptr<CarouselDelegate>& d) { delegate_ = d; }

  int numberOfItems() const { return static_cast<int>(items_.size()); }
  int currentItemIndex() const { return current_; }
  View::Ptr itemView(int index) const;
  void reloadData();
  // Moves to an item (clamped to the items) over `duration` on the loop's clock; the delegate
  // hears of the new current item when it ends. A zero duration ends at once.
  void scrollToItem(int index, double duration);
  bool isScrolling() const { return scrolling_; }

  void layoutSubviews() override;
  std::string className() const override { return "Carousel"; }
  void describeProperties(std::vector<std::string>& out) const override;

 private:
  class Tracker;
  void settle();
  void tapped(Point local);
  std::weak_ptr<CarouselDataSource> dataSource_;
  std::weak_ptr<CarouselDelegate> delegate_;
  std::shared_ptr<ScrollViewDelegate> tracker_;
  std::shared_ptr<TapGestureRecognizer> tap_;
  std::vector<View::Ptr> items_;
  int current_ = 0;
  bool loaded_ = false, scrolling_ = false;
};

}  // namespace ql::ui
