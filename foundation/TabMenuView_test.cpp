/*
 * Checks the tab strip through a fixture whose callback records every reported index in `calls`.
 * The tests cover the layout and colours after creation, index fallback and wrap-around, swipes
 * and taps sent through the UI test driver, an empty strip, and scroll centring on a narrow
 * screen. The tests read state only through the view's public accessors.
 */
#include "foundation/TabMenuView.h"

#include <gtest/gtest.h>

#include "platform/device/Device.h"
#include "platform/ui/Animation.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

class TabMenuViewTest : public test::Fixture {
 protected:
  std::shared_ptr<TabMenuView> make(const Json& menus, size_t index = 0) {
    auto v =
        TabMenuView::make({0, 64, 375, 43}, menus, index, [this](long i) { calls.push_back(i); });
    return v;
  }
  std::vector<long> calls;
};

TEST_F(TabMenuViewTest, CreationSelectsAndGeometry) {
  auto v = make(Json::array({"班级", "老师", {{"title", "Class 1"}}}), 1);
  EXPECT_EQ(calls, (std::vector<long>{1}));  // before make returned
  ASSERT_EQ(v->tabItems().size(), 3u);
  EXPECT_EQ(v->tabItems()[2]->text, "Class 1");
  // "班级": 2 x 16 + 10 = 42 at x 28; the next at 28 + 42 + 28.
  EXPECT_EQ(v->tabItems()[0]->frame(), (ui::Rect{28, 0, 42, 40}));
  // 28 + 42 + 28: the second title is also two characters, 42 wide.
  EXPECT_EQ(v->tabItems()[1]->frame().x(), 98);
  EXPECT_EQ(v->tabItems()[1]->textColor.toString(), "#1AB0F5");
  EXPECT_EQ(v->tabItems()[0]->textColor.toString(), "#8E8E8E");
  // The bar has moved under tab 1, which is 42 wide; y 39.5 and height 3 come from 43 − 3 − 0.5
  // and 43 − 40.
  EXPECT_EQ(v->arrowLabel()->frame(), (ui::Rect{98, 39.5, 42, 3}));
  EXPECT_EQ(*v->backgroundColor(), ui::Color::white());
  EXPECT_FALSE(v->autoScroll());
  EXPECT_EQ(v->contentView()->contentSize().width, 375);  // the screen width when narrower
  // The selection during creation ran `moveArrow`'s 0.3-second animation.
  auto* anim = ui::Animator::shared().last("block");
  ASSERT_TRUE(anim);
  EXPECT_EQ(anim->duration, 0.3);
  // A narrow strip never scrolls.
  v->selectedAtIndex(2);
  EXPECT_EQ(v->contentView()->contentOffset().x, 0);
}

TEST_F(TabMenuViewTest, IndexesNextPrevAndSwipes) {
  auto v = make(Json::array({"a", "b", "c"}));
  calls.clear();
  v->selectedAtIndex(7);
  v->selectedAtIndex(-1);
  v->selectedAtIndex(0);  // again, still reported
  // Both 7 and −1 fall back to tab 0, and the repeated 0 is reported as well.
  EXPECT_EQ(calls, (std::vector<long>{0, 0, 0}));
  // From 0, `prev` wraps to the last of the three tabs.
  v->prev();
  EXPECT_EQ(v->currentIndex(), 2);
  // From 2, `next` wraps back to 0.
  v->next();
  EXPECT_EQ(v->currentIndex(), 0);

  auto window = ui::Window::make();
  window->makeKeyAndVisible();
  auto owner = ui::View::make(ui::Rect{0, 120, 375, 400});
  window->addSubview(owner);
  v->setSwipeGestureOwner(owner);
  // A left swipe calls `next`, so 0 → 1.
  EXPECT_TRUE(ui::driver::swipe(owner, ui::SwipeDirection::Left));
  EXPECT_EQ(v->currentIndex(), 1);
  EXPECT_TRUE(ui::driver::swipe(owner, ui::SwipeDirection::Right));
  EXPECT_TRUE(ui::driver::swipe(owner, ui::SwipeDirection::Right));
  // Two right swipes call `prev` twice: 1 → 0 → 2.
  EXPECT_EQ(v->currentIndex(), 2);
  // Tapping a tab selects it.
  window->addSubview(v);
  EXPECT_TRUE(ui::driver::tap(v->tabItems()[1]));
  EXPECT_EQ(v->currentIndex(), 1);

  auto one = make(Json::array({"only"}));
  calls.clear();
  // With one tab, `next` and `prev` return early, so the block is not called.
  one->next();
  one->prev();
  EXPECT_TRUE(calls.empty());
}

TEST_F(TabMenuViewTest, EmptyStripDoesNothing) {
  auto v = make(Json::array());
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(v->tabItems().empty());
  v->selectedAtIndex(0);
  v->next();
  v->prev();
  EXPECT_TRUE(calls.empty());
  // With no menus, `initSubViews` never ran, so there is no scroll view at all.
  EXPECT_FALSE(v->contentView());
}

TEST_F(TabMenuViewTest, WideStripCentresWithinItsContent) {
  // A 320 screen makes eight tabs, ending at 844, wider than the screen and turns on scrolling.
  platform::Device::current().screenWidth = 320;
  // Eight tabs of four CJK characters: 74 wide each, x ends at 28 + 8 * 102 = 844.
  Json menus = Json::array();
  for (int i = 0; i < 8; ++i) menus.push_back("第" + std::to_string(i) + "个班级");
  auto v = make(menus);
  ASSERT_TRUE(v->autoScroll());
  EXPECT_TRUE(v->contentView()->alwaysBounceHorizontal);
  double content = v->contentView()->contentSize().width;
  EXPECT_GT(content, 320);
  for (long i = 0; i < 8; ++i) {
    v->selectedAtIndex(i);
    auto label = v->tabItems()[static_cast<size_t>(i)];
    double want = label->frame().x() - (320 - label->width()) / 2;
    // The same centring and clamp as `moveArrow`. For tab 3, at x 334 and 74 wide: 334 − 123 =
    // 211.
    want = std::clamp(want, 0.0, content - 320);
    EXPECT_EQ(v->contentView()->contentOffset().x, want) << i;
    EXPECT_EQ(v->arrowLabel()->frame().x(), label->frame().x());
  }
  v->selectedAtIndex(0);
  EXPECT_EQ(v->contentView()->contentOffset().x, 0);  // first tabs stay at 0
  v->selectedAtIndex(7);
  // Tab 7 at x 742 wants 742 − 123 = 619, which is clamped to 844 − 320 = 524.
  EXPECT_EQ(v->contentView()->contentOffset().x, content - 320);  // flush with the right end
}

}  // namespace
}  // namespace ql
