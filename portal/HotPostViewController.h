#pragma once
// The hot-topics page "今日关注": the portal's news items (type 1414) page by page, straight from
// the server, with pull-to-refresh and load-more; a tap opens the item's article page. Main loop
// only.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/JsonFwd.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "store/ColumnItem.h"

namespace ql {

class HotPostViewController : public BaseViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "今日关注";
  static constexpr const char* kAnalyticsPage = "热门话题";
  static constexpr const char* kReuseIdentifier = "messageCell";
  static constexpr int kPageSize = 15;
  static constexpr double kMinRowHeight = 36;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "HotPostViewController"; }

  // The header asks (20, refresh), the footer (10, load more); the number is not used.
  void loadHotPostList(int unused, bool loadMore);
  void getColumnsListFromServer(int unused, bool loadMore);

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;
  // The height a title needs in system 14 within 220 x 200, never under 36.
  static double getCellHeight(const std::string& title);

  std::shared_ptr<ui::TableView> hotPostTable;
  std::shared_ptr<ui::RefreshControl> refreshHeaderView, refreshFooterView;
  const std::optional<std::vector<ColumnItem>>& columnArray() const { return columnArray_; }
  bool loading() const { return loading_; }
  uint64_t pageIndex() const { return pageIndex_; }

 private:
  void readPage(bool ok, const std::optional<Json>& reply, bool loadMore, uint64_t page);

  std::optional<std::vector<ColumnItem>> columnArray_;
  bool loading_ = false;
  // The last page that arrived, from 1.
  uint64_t pageIndex_ = 1;
};

}  // namespace ql
