/*
 * Declares the list page as its own table data source and delegate, with read-only accessors for
 * its state. Of its three flags, isFirstLoad_ stays set until a list reply is accepted. hasResult_
 * is recomputed on each row count. isLoading_ stays set while a ticket request is outstanding.
 */
#pragma once
// The operator's activity list "流量大派送": one picture card per activity with a live countdown
// to its start (refreshed every minute), and a tap that opens the activity's page with a fresh
// portal ticket. Main loop only.
#include <memory>
#include <optional>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/loop/MainLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/TableView.h"
#include "portal/Extend.h"

namespace ql {

class LoginedUser;

class ActivitysViewController : public BaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "流量大派送";
  static constexpr const char* kListPath = "/extend/getClientActivityList.htm";
  static constexpr const char* kDetailPath = "/api/activityDetail.htm";
  static constexpr const char* kNoActivityPicture = "img_noactivity";
  static constexpr const char* kNoRecordText = "暂无记录显示";
  static constexpr const char* kLoadFailedText = "获取失败！";
  static constexpr const char* kNoPhoneText = "请完善用户信息填写手机号码!";
  static constexpr const char* kTicketFailedText = "加载失败，请重试！";
  // This is the timer's period in seconds. Countdowns show whole minutes, so each period moves
  // every countdown on by one minute.
  static constexpr double kRefreshSeconds = 60;

  ~ActivitysViewController() override;
  void viewDidLoad() override;
  void viewDidDisappear(bool animated) override;
  std::string screenName() const override { return "ActivitysViewController"; }

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;

  void loadActivitys();
  void refreshTimer();

  std::shared_ptr<ui::TableView> tableView;
  std::shared_ptr<ui::ProgressBar> progressView;
  std::shared_ptr<ui::ImageView> noActivityView;
  // This stays unset until a reply brings at least one activity; an empty reply does not clear it.
  const std::optional<std::vector<Extend>>& activitys() const { return activitys_; }
  const platform::TimerPtr& timer() const { return timer_; }
  bool isFirstLoad() const { return isFirstLoad_; }
  bool isLoading() const { return isLoading_; }

 private:
  std::shared_ptr<LoginedUser> user_;
  std::optional<std::vector<Extend>> activitys_;
  // It repeats every kRefreshSeconds from viewDidLoad and is dropped once the page leaves the
  // navigation stack.
  platform::TimerPtr timer_;
  bool isFirstLoad_ = true, hasResult_ = false, isLoading_ = false;
};

}  // namespace ql
