/*
 * Tests the carousel with Banners as both data source and delegate, recording taps and index
 * changes. The fixture places a 375 by 95 carousel in a visible window and runs pending view
 * passes, so the three items are loaded before each test. advance moves the loop's clock.
 */
#include "platform/ui/Carousel.h"

#include <gtest/gtest.h>

#include "platform/ui/Describe.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "testing/Fixture.h"

namespace ql::ui {
namespace {

class Banners : public CarouselDataSource, public CarouselDelegate {
 public:
  std::vector<std::string> names{"banner1", "banner2", "banner3"};
  std::vector<int> taps, changes;
  int numberOfItems(Carousel&) override { return static_cast<int>(names.size()); }
  View::Ptr viewForItem(Carousel&, int i, View::Ptr) override {
    auto v = std::make_shared<ImageView>();
    v->setImageNamed(names[static_cast<size_t>(i)]);
    return v;
  }
  void carouselDidSelectItem(Carousel&, int i) override { taps.push_back(i); }
  void carouselCurrentItemIndexDidChange(Carousel& c) override {
    changes.push_back(c.currentItemIndex());
  }
};

class CarouselTest : public test::Fixture {
 protected:
  void SetUp() override {
    test::Fixture::SetUp();
    window = Window::make();
    window->makeKeyAndVisible();
    carousel->setDataSource(banners);
    carousel->setCarouselDelegate(banners);
    window->addSubview(carousel);
    View::runPendingPasses();
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<Carousel> carousel = View::make<Carousel>(Rect{0, 0, 375, 95});
  std::shared_ptr<Banners> banners = std::make_shared<Banners>();
};

TEST_F(CarouselTest, ScrollsToldWhenTheyEndAndTapsReportTheItemShown) {
  ASSERT_EQ(carousel->numberOfItems(), 3);
  // Item 1 sits one width to the right, at x 375.
  EXPECT_EQ(carousel->itemView(1)->frame(), (Rect{375, 0, 375, 95}));
  EXPECT_TRUE(driver::tap(carousel->itemView(0)));
  // A scroll in code over 1 s: the change is told when the clock passes its end.
  carousel->scrollToItem(2, 1.0);
  EXPECT_TRUE(carousel->isScrolling());
  // 0.9 s is short of the 1 s scroll, so nothing is told and the index stays 0.
  advance(0.9);
  EXPECT_TRUE(banners->changes.empty());
  EXPECT_EQ(carousel->currentItemIndex(), 0);
  advance(0.2);
  EXPECT_EQ(banners->changes, (std::vector<int>{2}));
  EXPECT_TRUE(driver::tap(carousel->itemView(2)));
  // With item 2 shown, item 1 lies off screen and the tap misses.
  EXPECT_FALSE(driver::tap(carousel->itemView(1))) << "off screen";
  EXPECT_EQ(banners->taps, (std::vector<int>{0, 2}));
  // A user's drag pages: a short one springs back and changes nothing.
  driver::drag(carousel, {50, 0});
  EXPECT_EQ(banners->changes.size(), 1u);
  // A 250-point drag pages back to item 1, and the offset settles at 375.
  driver::drag(carousel, {250, 0});
  EXPECT_EQ(banners->changes, (std::vector<int>{2, 1}));
  EXPECT_EQ(carousel->contentOffset().x, 375);
  EXPECT_NE(describe(carousel).find("Carousel (0,0,375,95) items=3 current=1"), std::string::npos);
}

TEST_F(CarouselTest, ReloadKeepsTheIndexWithinTheItemsAndAGoneCarouselIsNotCalled) {
  // A zero duration completes within the call, so the index is 2 at once.
  carousel->scrollToItem(2, 0);
  EXPECT_EQ(carousel->currentItemIndex(), 2);
  banners->names = {"banner.png"};
  carousel->reloadData();
  EXPECT_EQ(carousel->currentItemIndex(), 0);
  EXPECT_EQ(carousel->contentOffset().x, 0);
  EXPECT_EQ(carousel->subviews().size(), 1u);
  // Clamped to index 0, which is already current, so settle tells nothing.
  carousel->scrollToItem(5, 1.0);  // clamped to the one item: nothing to tell
  advance(1.0);
  EXPECT_EQ(banners->changes, (std::vector<int>{2}));
  // A scroll still running when the carousel goes away ends quietly.
  banners->names = {"a", "b"};
  carousel->reloadData();
  carousel->scrollToItem(1, 1.0);
  carousel->removeFromSuperview();
  // The scroll's completion holds the carousel weakly, so after the reset it tells nothing.
  carousel.reset();
  advance(1.0);
  EXPECT_EQ(banners->changes, (std::vector<int>{2}));
}

}  // namespace
}  // namespace ql::ui
