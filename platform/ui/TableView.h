#pragma once
// The table: sections of rows from a data source, heights and header/footer views from a delegate,
// cells only for the rows the frame and offset show, reuse by identifier, selection, swipe-to-
// delete, section index titles, reloads and scroll-to-row.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace ql::ui {

class TableView;

struct IndexPath {
  int section = 0, row = 0;
  auto operator<=>(const IndexPath&) const = default;
};

enum class CellStyle { Default, Value1, Value2, Subtitle };
enum class AccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class SelectionStyle { None, Blue, Gray, Default };
enum class EditingStyle { None, Delete, Insert };
enum class ScrollPosition { None, Top, Middle, Bottom };
enum class RowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

class TableViewCell : public View {
 public:
  explicit TableViewCell(CellStyle style = CellStyle::Default, std::string reuseIdentifier = {});
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  CellStyle style() const { return style_; }
  View::Ptr contentView() const { return contentView_; }
  std::shared_ptr<Label> textLabel();
  std::shared_ptr<Label> detailTextLabel();
  std::shared_ptr<ImageView> imageView();
  AccessoryType accessoryType = AccessoryType::None;
  View::Ptr accessoryView;
  SelectionStyle selectionStyle = SelectionStyle::Default;
  View::Ptr selectedBackgroundView;
  EdgeInsets separatorInset{0, 15, 0, 0};

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool s, bool animated);
  bool isHighlighted() const { return highlighted_; }
  // The highlight hook screens animate.
  virtual void setHighlighted(bool h, bool animated);
  virtual void prepareForReuse() {}

  void layoutSubviews() override;
  std::string className() const override { return "TableViewCell"; }
  void describeProperties(std::vector<std::string>& out) const override;

 private:
  std::string reuseIdentifier_;
  CellStyle style_;
  View::Ptr contentView_;
  std::shared_ptr<Label> text_, detail_;
  std::shared_ptr<ImageView> image_;
  bool selected_ = false, highlighted_ = false;
};

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSections(TableView&) { return 1; }
  virtual int numberOfRows(TableView&, int section) = 0;
  virtual std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath) = 0;
  virtual std::optional<std::string> titleForHeader(TableView&, int) { return std::nullopt; }
  virtual std::optional<std::string> titleForFooter(TableView&, int) { return std::nullopt; }
  virtual std::vector<std::string> sectionIndexTitles(TableView&) { return {}; }
  virtual int sectionForSectionIndexTitle(TableView&, const std::string&, int index) {
    return index;
  }
  virtual bool canEditRow(TableView&, IndexPath) { return false; }
  virtual void commitEditingStyle(TableView&, EditingStyle, IndexPath) {}
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  // Negative: the table's default (rowHeight, or the automatic header and footer heights).
  virtual double heightForRow(TableView&, IndexPath) { return -1; }
  virtual double heightForHeader(TableView&, int) { return -1; }
  virtual double heightForFooter(TableView&, int) { return -1; }
  virtual View::Ptr viewForHeader(TableView&, int) { return nullptr; }
  virtual View::Ptr viewForFooter(TableView&, int) { return nullptr; }
  virtual bool shouldHighlightRow(TableView&, IndexPath) { return true; }
  virtual void didSelectRow(TableView&, IndexPath) {}
  virtual void didDeselectRow(TableView&, IndexPath) {}
  virtual EditingStyle editingStyleForRow(TableView&, IndexPath) { return EditingStyle::Delete; }
  virtual std::string titleForDeleteConfirmation(TableView&, IndexPath) { return "删除"; }
  virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
};

class TableView : public ScrollView {
 public:
  enum class Style { Plain, Grouped };
  explicit TableView(Rect frame = {}, Style style = Style::Plain);
  Style style() const { return style_; }

  void setDataSource(const std::shared_ptr<TableViewDataSource>& d) { dataSource_ = d; }
  void setTableDelegate(const std::shared_ptr<TableViewDelegate>& d) {
    delegate_ = d;
    setDelegate(d);
  }
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  std::shared_ptr<TableViewDelegate> tableDelegate() const { return delegate_.lock(); }

  double rowHeight = 44;
  double sectionHeaderHeight = -1;  // negative: automatic (22 with a title or view, else 0)
  double sectionFooterHeight = -1;
  View::Ptr tableHeaderView() const { return header_; }
  void setTableHeaderView(View::Ptr v);
  View::Ptr tableFooterView() const { return footer_; }
  void setTableFooterView(View::Ptr v);
  enum class SeparatorStyle { None, SingleLine } separatorStyle = SeparatorStyle::SingleLine;
  std::optional<Color> separatorColor;
  EdgeInsets separatorInset{0, 15, 0, 0};
  std::optional<Color> sectionIndexColor, sectionIndexBackgroundColor,
      sectionIndexTrackingBackgroundColor;
  bool allowsSelection = true;

  // Reuse: a cell of that identifier that has left the screen, else none.
  std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);

  void reloadData();
  void reloadRows(const std::vector<IndexPath>& rows, RowAnimation a = RowAnimation::None);
  void reloadSections(const std::vector<int>& sections, RowAnimation a = RowAnimation::None);
  void deleteRows(const std::vector<IndexPath>& rows, RowAnimation a);
  void insertRows(const std::vector<IndexPath>& rows, RowAnimation a);
  std::optional<RowAnimation> lastRowAnimation;

  int numberOfSections() const { return static_cast<int>(sections_.size()); }
  int numberOfRows(int section) const;
  Rect rectForRow(IndexPath ip) const;
  Rect rectForHeader(int section) const;
  std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
  std::vector<IndexPath> indexPathsForVisibleRows() const;
  std::shared_ptr<TableViewCell> cellForRow(IndexPath ip) const;
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
  std::optional<IndexPath> indexPathForRowAtPoint(Point p) const;
  View::Ptr headerViewForSection(int section) const;

  // Selection in code: no delegate call.
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  void selectRow(IndexPath ip, bool animated, ScrollPosition pos = ScrollPosition::None);
  void deselectRow(IndexPath ip, bool animated);
  // False (with an ERROR line) for a row the table lacks.
  bool scrollToRow(IndexPath ip, ScrollPosition pos, bool animated);
  std::optional<std::pair<IndexPath, ScrollPosition>> lastScrollToRow;

  // What the user does (the test drivers call these).
  bool userSelectRow(IndexPath ip);
  // Swipes a row: the delete button's title when the row can be deleted.
  std::optional<std::string> userSwipeRow(IndexPath ip);
  // Presses the delete button shown by the swipe: the data source commits.
  bool userConfirmDelete();
  std::optional<IndexPath> rowShowingDelete() const { return deleting_; }
  // Touches an index title: the section the data source names is scrolled to the top.
  std::optional<int> userTouchIndexTitle(int index);
  std::vector<std::string> sectionIndexTitles();

  // Builds every row through the data source (tests read cells the screen would show anywhere).
  std::vector<std::pair<IndexPath, std::shared_ptr<TableViewCell>>> buildEveryRow();

  void setFrame(Rect f) override;
  void layoutSubviews() override;
  std::string className() const override { return "TableView"; }
  void describeProperties(std::vector<std::string>& out) const override;

 protected:
  void contentOffsetDidChange() override { layoutVisibleCells(); }

 private:
  struct SectionGeometry {
    double headerY = 0, headerH = 0, footerY = 0, footerH = 0;
    std::vector<double> rowY, rowH;
    std::optional<std::string> headerTitle, footerTitle;
  };
  void computeGeometry();
  void layoutVisibleCells();
  void enqueue(const std::shared_ptr<TableViewCell>& cell);
  bool validRow(IndexPath ip) const;

  Style style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> delegate_;
  View::Ptr header_, footer_;
  std::vector<SectionGeometry> sections_;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
  std::map<int, View::Ptr> headerViews_, footerViews_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusePool_;
  std::optional<IndexPath> selected_;
  std::optional<IndexPath> deleting_;
  bool loaded_ = false;
};

}  // namespace ql::ui
