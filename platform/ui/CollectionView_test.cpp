#include "platform/ui/CollectionView.h"

#include <gtest/gtest.h>

#include "platform/ui/Animation.h"
#include "platform/ui/Describe.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "testing/Fixture.h"

namespace ql::ui {
namespace {

constexpr double W = 320, H = 568;

// Cards along the bottom edge, one per column.
std::shared_ptr<CollectionViewFlowLayout> cardLayout() {
  auto l = std::make_shared<CollectionViewFlowLayout>();
  l->itemSize = {142, 254};
  l->sectionInset = {H - 254, 2, 0, 2};
  l->minimumInteritemSpacing = 10;
  l->minimumLineSpacing = 2;
  l->scrollDirection = ScrollDirection::Horizontal;
  return l;
}

// Full-screen pages that come to rest with the nearest page centred.
class PageLayout : public CollectionViewFlowLayout {
 public:
  PageLayout() {
    itemSize = {W, H};
    minimumLineSpacing = 4;
    scrollDirection = ScrollDirection::Horizontal;
    invalidatesOnBoundsChange = true;
  }
  Point targetContentOffset(const CollectionView& cv, Point proposed, Point) override {
    double centre = proposed.x + cv.width() / 2, best = 1e30;
    for (int i = 0; i < cv.numberOfItems(0); ++i) {
      double d = cv.frameForItem({0, i}).midX() - centre;
      if (std::abs(d) < std::abs(best)) best = d;
    }
    return {proposed.x + best, proposed.y};
  }
};

class DayCard : public CollectionViewCell {
 public:
  static inline int made = 0;
  DayCard() { ++made; }
  std::string day;
};

class Days : public CollectionViewDataSource, public CollectionViewDelegate {
 public:
  int count = 20;
  bool selectable = true;
  int scrolls = 0;
  std::vector<ItemPath> asked, selected, deselected;
  int numberOfItems(CollectionView&, int) override { return count; }
  std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& cv, ItemPath ip) override {
    asked.push_back(ip);
    auto cell = std::dynamic_pointer_cast<DayCard>(cv.dequeueReusableCell("day", ip));
    if (cell) cell->day = "day" + std::to_string(ip.row);
    return cell;
  }
  bool shouldSelectItem(CollectionView&, ItemPath) override { return selectable; }
  void didSelectItem(CollectionView&, ItemPath ip) override { selected.push_back(ip); }
  void didDeselectItem(CollectionView&, ItemPath ip) override { deselected.push_back(ip); }
  void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
};

class CollectionViewTest : public test::Fixture {
 protected:
  void SetUp() override {
    test::Fixture::SetUp();
    DayCard::made = 0;
    window = Window::make();
    window->makeKeyAndVisible();
    cv->registerClass<DayCard>("day");
    cv->setDataSource(days);
    cv->setCollectionDelegate(days);
    window->addSubview(cv);
    cv->reloadData();
  }
  std::shared_ptr<DayCard> card(int i) {
    return std::dynamic_pointer_cast<DayCard>(cv->cellForItem({0, i}));
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<CollectionView> cv =
      std::make_shared<CollectionView>(Rect{0, 0, W, H}, cardLayout());
  std::shared_ptr<Days> days = std::make_shared<Days>();
};

TEST(CollectionViewFlowLayoutTest, PlacesItemsAlongLinesWithinTheInsets) {
  // Cards: one per column, 144 apart, a row of n cards 144 n + 2 wide.
  auto cards = cardLayout()->compute({3}, {W, H});
  EXPECT_EQ(cards.frames[0][0], (Rect{2, H - 254, 142, 254}));
  EXPECT_EQ(cards.frames[0][2], (Rect{290, H - 254, 142, 254}));
  EXPECT_EQ(cards.contentSize, (Size{434, H}));
  // A vertical grid: three items per row, the room left spread between them, sections stacked.
  CollectionViewFlowLayout grid;
  grid.itemSize = {100, 100};
  grid.sectionInset = {10, 10, 10, 10};
  grid.minimumLineSpacing = 5;
  auto g = grid.compute({5, 0, 1}, {375, 600});
  EXPECT_EQ(g.frames[0][1], (Rect{137.5, 10, 100, 100}));
  EXPECT_EQ(g.frames[0][4], (Rect{137.5, 115, 100, 100}));  // lines up with the row above
  EXPECT_TRUE(g.frames[1].empty());
  EXPECT_EQ(g.frames[2][0], (Rect{10, 235, 100, 100}));
  EXPECT_EQ(g.contentSize, (Size{375, 345}));
  // An item wider than the room still gets a line of its own.
  grid.itemSize = {500, 50};
  EXPECT_EQ(grid.compute({2}, {375, 600}).frames[0][1], (Rect{10, 65, 500, 50}));
}

TEST_F(CollectionViewTest, CellsOnlyForShownItemsAndReusedWhenTheyLeave) {
  EXPECT_EQ(cv->contentSize().width, 144 * 20 + 2);
  EXPECT_EQ(cv->indexPathsForVisibleItems(), (std::vector<ItemPath>{{0, 0}, {0, 1}, {0, 2}}));
  EXPECT_EQ(DayCard::made, 3);
  EXPECT_EQ(card(1)->day, "day1");
  EXPECT_EQ(card(1)->reuseIdentifier(), "day");
  EXPECT_EQ(card(1)->frame(), (Rect{146, H - 254, 142, 254}));
  auto first = card(0);
  driver::drag(cv, {-300, 0});  // items 2 to 4 show now
  EXPECT_EQ(cv->indexPathsForVisibleItems(), (std::vector<ItemPath>{{0, 2}, {0, 3}, {0, 4}}));
  EXPECT_EQ(DayCard::made, 3) << "the two cards that left were used again";
  EXPECT_TRUE(card(3) == first || card(4) == first);
  EXPECT_GT(days->scrolls, 0);
  // An identifier never registered gives no cell, and the item is skipped.
  EXPECT_FALSE(cv->dequeueReusableCell("other", {0, 0}));
  // Reload asks again for the shown items only; fewer items pull the offset back.
  days->asked.clear();
  days->count = 2;
  cv->reloadData();
  EXPECT_EQ(cv->contentOffset().x, 0);
  EXPECT_EQ(days->asked, (std::vector<ItemPath>{{0, 0}, {0, 1}}));
  std::string text = describe(cv);
  EXPECT_NE(text.find("CollectionView (0,0,320,568) items=[2] horizontal"), std::string::npos)
      << text;
  EXPECT_NE(text.find("CollectionViewCell (2,314,142,254) id=day"), std::string::npos) << text;
}

TEST_F(CollectionViewTest, TapsSelectUnlessACellRecogniserTakesThem) {
  EXPECT_TRUE(driver::selectItem(cv, {0, 1}));
  EXPECT_TRUE(driver::selectItem(cv, {0, 0}));
  EXPECT_EQ(days->selected, (std::vector<ItemPath>{{0, 1}, {0, 0}}));
  EXPECT_EQ(days->deselected, (std::vector<ItemPath>{{0, 1}}));
  EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<ItemPath>{{0, 0}}));
  EXPECT_TRUE(card(0)->isSelected());
  // Card 2 is partly outside the frame: a tap at its centre misses it.
  EXPECT_FALSE(driver::selectItem(cv, {0, 2}));
  EXPECT_FALSE(driver::selectItem(cv, {0, 9})) << "not on screen";
  // The delegate may refuse; selection in code tells it nothing.
  days->selectable = false;
  EXPECT_FALSE(driver::selectItem(cv, {0, 1}));
  cv->selectItem({0, 2}, false);
  EXPECT_EQ(days->selected.size(), 2u);
  EXPECT_TRUE(card(2)->isSelected());
  EXPECT_FALSE(card(0)->isSelected());
  // A tap recogniser on a card takes the tap instead of the selection.
  int opened = 0;
  auto tapRec = std::make_shared<TapGestureRecognizer>();
  tapRec->addAction([&](GestureRecognizer&) { ++opened; });
  card(1)->addGestureRecognizer(tapRec);
  days->selectable = true;
  EXPECT_TRUE(driver::tap(card(1)));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(days->selected.size(), 2u);
}

TEST_F(CollectionViewTest, ScrollingRestsWhereTheLayoutSaysAndCanBeSwitchedOff) {
  cv->decelerationRate = kDecelerationFast;
  cv->scrollEnabled = false;
  driver::drag(cv, {-100, 0});
  EXPECT_EQ(cv->contentOffset().x, 0);
  cv->scrollEnabled = true;
  // The platform's answer: the drag rests where it was let go, within the content.
  driver::drag(cv, {-100, 0});
  EXPECT_EQ(cv->contentOffset().x, 100);
  // A layout change: items take their places in the new layout; the completion waits for the
  // clock when animated.
  bool done = false;
  cv->setCollectionViewLayout(std::make_shared<PageLayout>(), true, [&](bool f) { done = f; });
  EXPECT_EQ(cv->frameForItem({0, 1}), (Rect{324, 0, W, H}));
  EXPECT_EQ(cv->contentSize().width, 20 * W + 19 * 4);
  EXPECT_EQ(cv->indexPathsForVisibleItems(), (std::vector<ItemPath>{{0, 0}, {0, 1}}));
  EXPECT_FALSE(done);
  advance(kLayoutChangeSeconds);
  EXPECT_TRUE(done);
  // The page layout's hook snaps to the nearest page.
  driver::drag(cv, {-100, 0});  // proposed 200: page 1's centre is nearest
  EXPECT_EQ(cv->contentOffset().x, 324);
  driver::drag(cv, {200, 0});  // proposed 124: back to page 0
  EXPECT_EQ(cv->contentOffset().x, 0);
}

class AlbumScreen : public CollectionViewController, public Days {
 public:
  AlbumScreen() : CollectionViewController(cardLayout()) {}
  void viewDidLoad() override { collectionView()->registerClass<DayCard>("day"); }
};

TEST_F(CollectionViewTest, TheCollectionScreenIsItsCollectionsDataSourceAndDelegate) {
  auto screen = std::make_shared<AlbumScreen>();
  screen->count = 3;
  window->setRootViewController(screen);
  View::runPendingPasses();
  auto row = screen->collectionView();
  EXPECT_EQ(row->dataSource().get(), static_cast<CollectionViewDataSource*>(screen.get()));
  EXPECT_EQ(row->visibleCells().size(), 3u);
  EXPECT_TRUE(driver::selectItem(row, {0, 2}));
  EXPECT_EQ(screen->selected, (std::vector<ItemPath>{{0, 2}}));
}

}  // namespace
}  // namespace ql::ui
