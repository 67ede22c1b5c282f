/*
 * Tests the grid view against a timetable data source that is also its delegate. The timetable has
 * a 20-point first column and 71-point others, a 30-point first row and 54-point others, and
 * titles "row/column". It counts the cells it builds and lists the taps it receives. The fixture
 * puts a 375 by 400 grid at y 64 in a key window.
 */
#include "platform/ui/GridView.h"

#include <gtest/gtest.h>

#include "platform/ui/Describe.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "testing/Fixture.h"

namespace ql::ui {
namespace {

// A timetable-like grid: a narrow first column, a short header row, `cells` cells.
class Timetable : public GridViewDataSource, public GridViewDelegate {
 public:
  // 6 columns and 54 cells make 9 full rows.
  int columns = 6, cells = 54, built = 0;
  std::vector<std::pair<int, int>> taps;
  int numberOfColumns(GridView&) override { return columns; }
  int numberOfCells(GridView&) override { return cells; }
  double widthForColumn(GridView&, int c) override { return c == 0 ? 20 : 71; }
  double heightForRow(GridView&, int r) override { return r == 0 ? 30 : 54; }
  std::shared_ptr<GridViewCell> cellForRowAndColumn(GridView&, int r, int c) override {
    ++built;
    auto cell = std::make_shared<GridViewCell>();
    cell->setTitle(std::to_string(r) + "/" + std::to_string(c));
    return cell;
  }
  void gridViewDidSelect(GridView&, int r, int c) override { taps.emplace_back(r, c); }
};

class GridViewTest : public test::Fixture {
 protected:
  void SetUp() override {
    test::Fixture::SetUp();
    window = Window::make();
    window->makeKeyAndVisible();
    grid->setDataSource(timetable);
    grid->setGridDelegate(timetable);
    window->addSubview(grid);
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<GridView> grid = View::make<GridView>(Rect{0, 64, 375, 400});
  std::shared_ptr<Timetable> timetable = std::make_shared<Timetable>();
};

TEST_F(GridViewTest, LaysCellsOutRowByRowWithTheAnsweredSizes) {
  struct Case {
    int columns, cells, rows;
    bool lastCellOfLastRow;
  };
  // With 2 columns and 5 cells the third row holds one cell, so cellAt(2,1) is null; 3 columns and
  // 0 cells give no rows and no subviews.
  for (auto [columns, cells, rows, full] :
       {Case{6, 54, 9, true}, Case{2, 5, 3, false}, Case{2, 4, 2, true}, Case{3, 0, 0, false}}) {
    timetable->columns = columns;
    timetable->cells = cells;
    grid->reloadData();
    EXPECT_EQ(grid->numberOfRows(), rows) << columns << " columns, " << cells << " cells";
    EXPECT_EQ(static_cast<int>(grid->subviews().size()), cells);
    if (rows > 0) {
      EXPECT_EQ(grid->cellAt(rows - 1, columns - 1) != nullptr, full);
    }
  }
  timetable->columns = 6;
  timetable->cells = 54;
  grid->reloadData();
  EXPECT_EQ(grid->rectForCell(0, 0), (Rect{0, 0, 20, 30}));
  // Row 2, column 3 starts after column 0 and two 71-wide columns (20 + 142 = 162) and after the
  // header and one 54-high row (84).
  EXPECT_EQ(grid->rectForCell(2, 3), (Rect{20 + 71 * 2, 30 + 54, 71, 54}));
  EXPECT_EQ(grid->cellAt(2, 3)->frame(), grid->rectForCell(2, 3));
  EXPECT_EQ(grid->cellAt(2, 3)->currentTitle(), "2/3");
  // Content size sums every width and height: 375 by 462.
  EXPECT_EQ(grid->contentSize(), (Size{20 + 71 * 5, 30 + 54 * 8}));
  std::string text = describe(grid);
  EXPECT_NE(text.find("GridView (0,64,375,400) grid=9x6 separators"), std::string::npos) << text;
  // Frames print in grid coordinates; cell 2.2 starts at x 20 + 71 = 91.
  EXPECT_NE(text.find("GridViewCell (91,84,71,54) cell=2.2"), std::string::npos) << text;
}

TEST_F(GridViewTest, TapsOnAnyCellReachTheDelegateAndPressesStillReachTheCell) {
  // Nothing calls reloadData in this test, so only the pending layout pass can have loaded the
  // grid.
  View::runPendingPasses();  // the first layout pass builds the grid
  ASSERT_TRUE(grid->isLoaded());
  int pressed = 0;
  grid->cellAt(1, 2)->addAction(ControlEvent::TouchDown, [&](Control&) { ++pressed; });
  EXPECT_TRUE(driver::tap(grid->cellAt(0, 0)));  // header cells too
  EXPECT_TRUE(driver::tap(grid->cellAt(0, 4)));
  EXPECT_TRUE(driver::tap(grid->cellAt(1, 2)));
  EXPECT_EQ(timetable->taps, (std::vector<std::pair<int, int>>{{0, 0}, {0, 4}, {1, 2}}));
  // The TouchDown action was added to cell 1.2 alone, so it counts once among the three taps.
  EXPECT_EQ(pressed, 1);
  // A press released outside is no tap.
  ASSERT_TRUE(driver::press(grid->cellAt(3, 3)));
  driver::release(grid->cellAt(3, 3), false);
  EXPECT_EQ(timetable->taps.size(), 3u);
  // The delegate is held weakly: once it is gone a tap reports to nobody.
  timetable->taps.clear();
  std::weak_ptr<Timetable> weak = timetable;
  auto cell = grid->cellAt(1, 1);
  timetable.reset();
  EXPECT_TRUE(weak.expired());
  // With the delegate gone the cell still takes the tap; userSelect simply finds no one to tell.
  EXPECT_TRUE(driver::tap(cell));
}

TEST_F(GridViewTest, RowsBelowTheFrameAreReachedOnlyWhenScrollingIsOn) {
  View::runPendingPasses();
  // Row 8 starts at 30 + 54 * 7 = 408, so at offset zero it lies below the visible 400 points and
  // the hit-tested tap misses it.
  auto last = grid->cellAt(8, 1);  // rows end at 462, the frame is 400 high
  EXPECT_FALSE(driver::tap(last));
  grid->scrollEnabled = false;
  driver::drag(grid, {0, -100});
  EXPECT_EQ(grid->contentOffset().y, 0);
  grid->scrollEnabled = true;
  driver::drag(grid, {0, -100});
  // Dragging 100 up stops at the largest offset, 462 - 400 = 62.
  EXPECT_EQ(grid->contentOffset().y, 62);  // comes to rest at the end
  EXPECT_TRUE(driver::tap(last));
  EXPECT_EQ(timetable->taps, (std::vector<std::pair<int, int>>{{8, 1}}));
}

TEST_F(GridViewTest, ReloadDataRebuildsEveryCell) {
  grid->reloadData();
  auto before = grid->cellAt(1, 1);
  EXPECT_EQ(timetable->built, 54);
  timetable->columns = 7;
  timetable->cells = 63;
  grid->reloadData();
  EXPECT_EQ(timetable->built, 54 + 63);
  EXPECT_EQ(grid->numberOfColumns(), 7);
  EXPECT_FALSE(before->superview()) << "the old cells leave the grid";
  EXPECT_NE(grid->cellAt(1, 1), before);
  // An old cell no longer reports to the grid.
  before->touchDown();
  before->touchUp(true);
  EXPECT_TRUE(timetable->taps.empty());
  // A data source that answers no columns gives an empty grid rather than a crash.
  timetable->columns = 0;
  grid->reloadData();
  EXPECT_EQ(grid->numberOfRows(), 0);
  EXPECT_TRUE(grid->subviews().empty());
}

}  // namespace
}  // namespace ql::ui
