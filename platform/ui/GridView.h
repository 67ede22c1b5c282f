#pragma once
// The grid view: cells laid out row by row from the left, as many columns as the data source
// says, rows = ceil(cells / columns), each column and row as wide and high as the data source
// answers. Every cell is a control; a tap on any cell (header cells too) reaches the delegate
// with its row and column. `reloadData` asks everything again and rebuilds every cell.
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"

namespace ql::ui {

class GridView;

// A cell of the grid: a pressable button that knows its place (set by the grid).
class GridViewCell : public Button {
 public:
  using Button::Button;
  int row() const { return row_; }
  int column() const { return column_; }
  std::string className() const override { return "GridViewCell"; }
  void describeProperties(std::vector<std::string>& out) const override;

 private:
  friend class GridView;
  int row_ = -1, column_ = -1;
};

class GridViewDataSource {
 public:
  virtual ~GridViewDataSource() = default;
  virtual int numberOfColumns(GridView&) = 0;
  virtual int numberOfCells(GridView&) = 0;
  virtual double widthForColumn(GridView&, int column) = 0;
  virtual double heightForRow(GridView&, int row) = 0;
  virtual std::shared_ptr<GridViewCell> cellForRowAndColumn(GridView&, int row, int column) = 0;
};

class GridViewDelegate : public ScrollViewDelegate {
 public:
  virtual void gridViewDidSelect(GridView&, int /*row*/, int /*column*/) {}
};

class GridView : public ScrollView {
 public:
  explicit GridView(Rect frame = {});

  void setDataSource(const std::shared_ptr<GridViewDataSource>& d) { dataSource_ = d; }
  void setGridDelegate(const std::shared_ptr<GridViewDelegate>& d) {
    delegate_ = d;
    setDelegate(d);
  }
  std::shared_ptr<GridViewDataSource> dataSource() const { return dataSource_.lock(); }
  std::shared_ptr<GridViewDelegate> gridDelegate() const { return delegate_.lock(); }

  // Lines between rows and columns (a flag describe shows).
  bool showsSeparators = true;
  std::optional<Color> separatorColor;
  // Whether a touch reaches a cell at once (the platform's delayed content touches); a flag only.
  bool delaysContentTouches = true;
  // The grid scrolls only vertically; `scrollEnabled` switches that off.

  // Asks the data source again and builds every cell anew (the old cells are removed).
  void reloadData();
  bool isLoaded() const { return loaded_; }

  int numberOfColumns() const { return static_cast<int>(columnX_.size()); }
  int numberOfRows() const { return static_cast<int>(rowY_.size()); }
  int numberOfCells() const { return cellCount_; }
  std::shared_ptr<GridViewCell> cellAt(int row, int column) const;
  const std::vector<std::shared_ptr<GridViewCell>>& cells() const { return cells_; }
  Rect rectForCell(int row, int column) const;

  // A user's tap on the cell at (row, column): what a tap on the cell itself does.
  bool userSelect(int row, int column);

  void layoutSubviews() override;
  std::string className() const override { return "GridView"; }
  void describeProperties(std::vector<std::string>& out) const override;

 private:
  std::weak_ptr<GridViewDataSource> dataSource_;
  std::weak_ptr<GridViewDelegate> delegate_;
  std::vector<double> columnX_, columnW_, rowY_, rowH_;
  std::vector<std::shared_ptr<GridViewCell>> cells_;  // index row * columns + column
  int cellCount_ = 0;
  bool loaded_ = false;
};

}  // namespace ql::ui
