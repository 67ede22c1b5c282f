#pragma once
// The "活动" tab: the portal's hot activities five at a time, pulled down to reload and up for the
// next page, narrowed to one city of the province through a picker. A tap checks the activity's
// dates and, for a logged-in user, its audience, then opens its page in the in-app browser (with
// a fresh portal ticket on a trusted page that asks for one) or the activity list, and reports
// the click. Nothing of this tab is stored. Main loop only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/JsonFwd.h"
#include "platform/ui/Picker.h"
#include "platform/ui/TableView.h"
#include "store/ColumnItem.h"

namespace ql {

class Activity1424ViewControllerLayout;

class Activity1424ViewController : public BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::PickerViewDataSource,
                                   public ui::PickerViewDelegate {
 public:
  static constexpr const char* kTitle = "活动";
  static constexpr const char* kAppPage = "rmhd";
  static constexpr const char* kAllCitiesLabel = "地市";
  static constexpr const char* kLatestLabel = "最新";
  static constexpr const char* kSelectedColor = "#1fbaf3";
  static constexpr const char* kUnselectedColor = "#999999";
  static constexpr const char* kListMarker = "gotoClientAcListActivity";
  static constexpr const char* kNotBegunText =
      "此活动暂未开始，请时刻关注最新动态，更多活动敬请期待！";
  static constexpr const char* kEndedText = "您来晚一步，活动已结束啦，去逛逛其他精彩活动吧！";
  static constexpr const char* kNotForYouText =
      "亲，您不符合本次活动参与条件噢，去逛逛其他精彩活动吧！";
  static constexpr const char* kTicketFailedText = "获取token失败！";
  static constexpr double kRowHeight = 195;
  static constexpr double kFilterBarHeight = 40;

  Activity1424ViewController();
  ~Activity1424ViewController() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  std::string screenName() const override { return "Activity1424ViewController"; }

  // Reloads page 1 (false) or asks for the page after the last one read (true).
  void refresh(bool isMore);
  void handerZuixinTap();
  void handerDiquTap();
  void pickerCancelButtonClick();
  void pickerOKButtonClick();
  void viewLiuliangPage();

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;

  int numberOfRows(ui::PickerView&, int component) override;
  std::string titleForRow(ui::PickerView&, int row, int component) override;

  const Activity1424ViewControllerLayout& layout() const { return *layout_; }
  const std::vector<ColumnItem>& dataList() const { return dataList_; }
  uint64_t pageIndex() const { return pageIndex_; }
  const std::string& regionId() const { return regionId_; }
  // The city table: codes in picker order ("" first) with their labels.
  const std::vector<std::pair<std::string, std::string>>& cities() const { return cities_; }
  bool isLoading() const { return isLoading_; }

 private:
  void initCityCodes();
  void readPage(bool isMore, uint64_t page, uint64_t generation, bool ok,
                const std::optional<Json>& reply);
  void endRefreshing();
  void setHighlight(bool latest);
  std::string cityLabel(const std::string& code) const;
  // The tap flow's steps after the date and audience checks.
  void openTarget(const ColumnItem& item, const std::shared_ptr<ui::TableViewCell>& cell);
  void openWithTicket(const ColumnItem& item, const std::shared_ptr<ui::TableViewCell>& cell);
  void openPage(const std::string& url, const ColumnItem& item);
  void pushLogin();

  std::shared_ptr<Activity1424ViewControllerLayout> layout_;
  std::vector<ColumnItem> dataList_;
  std::vector<std::pair<std::string, std::string>> cities_;
  std::string regionId_;
  uint64_t pageIndex_ = 1;
  // Counts reloads: a reply to a request made before the latest reload belongs to an old filter.
  uint64_t generation_ = 0;
  bool isLoading_ = false;
};

}  // namespace ql
