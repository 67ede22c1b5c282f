#pragma once
// The attendance records "平安签到": the current month's check-ins of a parent's child, one row
// per day, refreshed by pulling the list down (and once when the screen opens). The server picks
// the month and the child from the account. Nothing is stored. Main loop only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/Json.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "timetable/ScheduleRecord.h"

namespace ql {

class ScheduleRecordViewControllerLayout;

class ScheduleRecordViewController : public BaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
 public:
  ~ScheduleRecordViewController() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "ScheduleRecordViewController"; }

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;

  // Asks for the month's records unless a request is under way; the refresh header passes false.
  void loadRecords(bool more);

  const std::shared_ptr<ScheduleRecordViewControllerLayout>& layout() const { return layout_; }
  const std::shared_ptr<ui::RefreshControl>& refreshHeaderView() const { return header_; }
  const std::vector<std::string>& dateList() const { return dateList_; }
  bool loading() const { return loading_; }

  static constexpr const char* kTitle = "平安签到";
  static constexpr const char* kModuleId = "102008";
  static constexpr const char* kPath = "/schedule/getParStuCurrentMonthScheduleV2.htm";
  static constexpr const char* kFailedText = "获取失败！";

 private:
  void readRecords(bool ok, const std::optional<Json>& reply);
  const std::vector<ScheduleRecord>* recordsOfRow(int row) const;

  std::shared_ptr<ScheduleRecordViewControllerLayout> layout_;
  std::shared_ptr<ui::RefreshControl> header_;
  std::vector<std::string> dateList_;
  std::map<std::string, std::vector<ScheduleRecord>> scheduleRecordDictionary_;
  bool loading_ = false;
};

}  // namespace ql
