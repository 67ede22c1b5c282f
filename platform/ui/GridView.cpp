/*
 * Builds a grid view's cells from its data source. reloadData discards the old cells, asks for
 * column widths and row heights, records their running offsets and sets the content size, then
 * places one cell per index row by row. The offset vectors alone answer numberOfRows,
 * numberOfColumns and rectForCell, so they are rebuilt together with cells_.
 */
#include "platform/ui/GridView.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace ql::ui {

void GridViewCell::describeProperties(std::vector<std::string>& out) const {
  out.push_back("cell=" + std::to_string(row_) + "." + std::to_string(column_));
  Button::describeProperties(out);
}

GridView::GridView(Rect frame) : ScrollView(frame) {}

void GridView::reloadData() {
  loaded_ = true;
  for (auto& c : cells_)
    if (c) {
      // Dropping the old cell's actions keeps a cell that someone still holds from selecting in
      // this grid.
      c->removeAllTargets();
      c->removeFromSuperview();
    }
  cells_.clear();
  columnX_.clear();
  columnW_.clear();
  rowY_.clear();
  rowH_.clear();
  cellCount_ = 0;
  auto ds = dataSource_.lock();
  if (!ds) {
    setContentSize({});
    return;
  }
  auto keep = shared_from_this();
  int columns = ds->numberOfColumns(*this);
  // A negative cell count is taken as zero.
  int count = std::max(0, ds->numberOfCells(*this));
  if (columns <= 0) {
    if (count > 0) QL_LOGE("a grid of {} cells needs at least one column", count);
    setContentSize({});
    return;
  }
  cellCount_ = count;
  // Ceiling division: 5 cells in 2 columns give (5 + 1) / 2 = 3 rows, the last holding one cell.
  int rows = (count + columns - 1) / columns;
  double x = 0;
  for (int c = 0; c < columns; ++c) {
    double w = std::max(0.0, ds->widthForColumn(*this, c));
    columnX_.push_back(x);
    columnW_.push_back(w);
    x += w;
  }
  double y = 0;
  for (int r = 0; r < rows; ++r) {
    double h = std::max(0.0, ds->heightForRow(*this, r));
    rowY_.push_back(y);
    rowH_.push_back(h);
    y += h;
  }
  setContentSize({x, y});
  // The cell's action holds the grid weakly, so a cell does not keep the grid that owns it alive.
  std::weak_ptr<GridView> weak = self<GridView>();
  cells_.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    int r = i / columns, c = i % columns;
    auto cell = ds->cellForRowAndColumn(*this, r, c);
    // A missing cell leaves a null slot, which cellAt reports as no cell.
    if (!cell) {
      QL_LOGE("the data source gave no cell for row {} column {}", r, c);
      continue;
    }
    cell->row_ = r;
    cell->column_ = c;
    cell->setFrame(rectForCell(r, c));
    cell->addAction(ControlEvent::TouchUpInside, [weak, r, c](Control&) {
      if (auto g = weak.lock()) g->userSelect(r, c);
    });
    addSubview(cell);
    cells_[static_cast<size_t>(i)] = cell;
  }
  // After a smaller reload the old offset may lie past the new content, so it is pulled back into
  // range.
  Point o = contentOffset();
  Point clamped{std::clamp(o.x, minOffset().x, maxOffset().x),
                std::clamp(o.y, minOffset().y, maxOffset().y)};
  if (clamped != o) setContentOffset(clamped);
}

Rect GridView::rectForCell(int row, int column) const {
  if (row < 0 || row >= numberOfRows() || column < 0 || column >= numberOfColumns()) return {};
  auto r = static_cast<size_t>(row), c = static_cast<size_t>(column);
  return {columnX_[c], rowY_[r], columnW_[c], rowH_[r]};
}

std::shared_ptr<GridViewCell> GridView::cellAt(int row, int column) const {
  // A row past the end gives an index beyond cells_ and so null, the same as an unfilled place in
  // the last row.
  if (row < 0 || column < 0 || column >= numberOfColumns()) return nullptr;
  size_t i = static_cast<size_t>(row * numberOfColumns() + column);
  return i < cells_.size() ? cells_[i] : nullptr;
}

bool GridView::userSelect(int row, int column) {
  if (!cellAt(row, column)) return false;
  auto keep = shared_from_this();
  if (auto d = delegate_.lock()) d->gridViewDidSelect(*this, row, column);
  return true;
}

void GridView::layoutSubviews() {
  // The first layout pass that finds a data source loads the grid, so an explicit reloadData is
  // not required.
  if (!loaded_ && dataSource_.lock()) reloadData();
  ScrollView::layoutSubviews();
}

void GridView::describeProperties(std::vector<std::string>& out) const {
  out.push_back("grid=" + std::to_string(numberOfRows()) + "x" + std::to_string(numberOfColumns()));
  if (showsSeparators) out.push_back("separators");
  if (!scrollEnabled) out.push_back("noScroll");
  ScrollView::describeProperties(out);
}

}  // namespace ql::ui
