#pragma once
// One day of the class album as a page of the day pager: a header with the date, a filter bar
// of four tabs with their counts, and a table of entry cells. Pulling down reloads the day's
// newest entries, pulling up loads older ones of the same day; every answer ends the refresh,
// and the server's entries are merged with the store. The pager sets the day, the class, the
// counts, the entries and the scale (a card or full screen). Main loop only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/JsonFwd.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "store/ClassAlbumItem.h"

namespace ql {

class LoginedUser;

class ClassAlbumCollectionCell : public ui::CollectionViewCell,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
 public:
  using Entry = std::shared_ptr<ClassAlbumItem>;

  // One tab of the filter bar: its name, its count key and the owner type it asks for.
  struct Filter {
    const char* name;
    const char* key;
    int ownerType;
  };
  static constexpr Filter kFilters[] = {
      {"全部", "all", 0}, {"老师", "teacher", 2}, {"同学家长", "parent", 3}, {"我", "self", -1}};
  static constexpr double kHeaderHeight = 54;
  static constexpr double kFilterHeight = 45;
  static constexpr double kCardWidth = 142;
  static constexpr double kCardHeight = 254;
  static constexpr int kPageSize = 10;

  static std::shared_ptr<ClassAlbumCollectionCell> make(ui::Rect frame);
  explicit ClassAlbumCollectionCell(ui::Rect frame);  // use make()
  ~ClassAlbumCollectionCell() override;

  // --- set by the pager --------------------------------------------------------------------
  std::shared_ptr<ui::TableView> classAlbumTable;
  std::vector<Entry> classAlbumList;
  std::optional<std::string> dayStr;
  std::optional<std::string> classId;
  // The counts under "all", "teacher", "parent" and "self" as decimal texts; shared with the
  // pager's count table, so changes made here show when the pager sets the page up again.
  std::shared_ptr<Json> dictionary4Num;
  bool isFullScreen = false;

  void resetCell();
  void initNavigationBar();
  void initTopView();
  void refreshData(bool more);
  void setIndex(size_t index, ui::Size size);

  // --- measures ----------------------------------------------------------------------------
  // An absent praise list counts as empty; a present comment list adds its spacing even empty.
  static double getCommentViewHeight(const std::optional<std::vector<CommentItem>>& comments,
                                     const std::optional<std::vector<PraiseItem>>& praises);
  static double getCommentTextHeight(const std::string& text);
  static double heightOf(const ClassAlbumItem& item);

  // --- state -------------------------------------------------------------------------------
  int selectedSegment() const { return selectedSegment_; }
  bool isLoading() const { return isLoading_; }
  // The paging cursor per day.
  const std::map<std::string, std::string>& day2LastRefreshTime() const { return cursors_; }
  std::shared_ptr<ui::RefreshControl> refreshHeaderView() const;
  std::shared_ptr<ui::RefreshControl> refreshFooterView() const;
  size_t indexData() const { return indexData_; }

  ui::View::Ptr root, navigationItemView, segmentView;
  std::shared_ptr<ui::Label> titleLabel;

  // A tab's count, "0" when the counts lack it.
  std::string count(const std::string& key) const;
  // Adds `delta` to a count (no counts: nothing).
  void addToCount(const std::string& key, int delta);

  // Table.
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;

  std::string className() const override { return "ClassAlbumCollectionCell"; }

 private:
  void build();
  void addSegmentView(int index, const std::string& name, const std::string& num, bool selected);
  void selectSegmentView(int index);
  void dressTab(const ui::View::Ptr& tab, bool selected);
  void refreshAnswered(bool more, bool ok, const std::optional<Json>& reply);
  void endRefreshing();

  int selectedSegment_ = 0;
  bool isLoading_ = false;
  std::map<std::string, std::string> cursors_;
  std::shared_ptr<LoginedUser> loginedUser_;
  size_t indexData_ = static_cast<size_t>(-1);
  ui::Size cellSize_;
};

}  // namespace ql
