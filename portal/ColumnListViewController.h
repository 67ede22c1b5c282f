#pragma once
// The "精彩活动" page: the portal's activity columns as a time line, newest at the bottom, the page
// opened scrolled to its end. One signed request loads everything; a bubble or its arrow opens the
// column's detail page. Main loop only.
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/JsonFwd.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/TableView.h"
#include "portal/ColumnCellData.h"

namespace ql {

class ColumnListViewController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "精彩活动";
  static constexpr const char* kListPath = "/column/getColumnListByType.htm";
  static constexpr const char* kColumnType = "6501";
  // The server signs this list with the text "null" where the account id would go, for everyone.
  static constexpr const char* kSignatureTail = "null";
  static constexpr const char* kLoadFailedText = "获取失败！";
  static constexpr const char* kNoRecordText = "暂无记录显示";
  static constexpr double kPlaceholderHeight = 80;
  static constexpr double kLastRowExtra = 20;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "ColumnListViewController"; }

  void loadColumns();
  void reloadData(bool scroll);
  void scrollToBottom();
  // Opens the detail page of a row's column (pushed, animated).
  void openDetail(const ColumnCellData& data);

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;

  std::shared_ptr<ui::TableView> listTableView;
  std::shared_ptr<ui::ProgressBar> progressBar;
  const std::vector<ColumnCellData>& resultList() const { return resultList_; }
  bool isFirstLoad() const { return isFirstLoad_; }
  bool hasResult() const { return hasResult_; }

 private:
  void readReply(bool ok, const std::optional<Json>& reply);
  std::vector<ColumnCellData> resultList_;
  bool isFirstLoad_ = true, hasResult_ = false;
};

}  // namespace ql
