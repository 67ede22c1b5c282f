/*
 * Lists attendance check-ins grouped by date. viewDidLoad builds the layout, installs a
 * pull-to-refresh header whose action calls loadRecords, and starts refreshing. loadRecords posts
 * the account id, and readRecords parses resultList into dateList_, which gives row order, and
 * scheduleRecordDictionary_, which maps each date to its records. It then ends refreshing and
 * clears loading_. The table callbacks read both containers through recordsOfRow.
 */
#include "timetable/ScheduleRecordViewController.h"

#include "foundation/AppColor.h"
#include "foundation/ServerReply.h"
#include "foundation/StatisticsTask.h"
#include "foundation/StringUtils.h"
#include "foundation/Toast.h"
#include "platform/log/Log.h"
#include "platform/services/Analytics.h"
#include "timetable/ScheduleRecordCell.h"
#include "timetable/ScheduleRecordViewControllerLayout.h"
#include "timetable/TimetableRequest.h"

namespace ql {

ScheduleRecordViewController::~ScheduleRecordViewController() {
  // The table may outlive the screen in someone's hands: it must not keep refreshing for it.
  if (layout_ && layout_->scheduleRecordTableView)
    layout_->scheduleRecordTableView->setRefreshHeader(nullptr);
}

void ScheduleRecordViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(kTitle);
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  layout_ = std::make_shared<ScheduleRecordViewControllerLayout>();
  layout_->m_InitView(self<ScheduleRecordViewController>());
  // The header's action is the only caller of loadRecords here, so refreshing starts at once to
  // trigger the first load.
  header_ = std::make_shared<ui::RefreshControl>(
      ui::RefreshControl::Kind::Header, self<ScheduleRecordViewController>(),
      std::function<void(ScheduleRecordViewController&)>(
          [](ScheduleRecordViewController& s) { s.loadRecords(false); }));
  layout_->scheduleRecordTableView->setRefreshHeader(header_);
  header_->beginRefreshing();
  StatisticsTask::defaultStatTask()->pageviewStat(kModuleId);
}

void ScheduleRecordViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  platform::Analytics::shared().beginLogPageView(kTitle);
}

void ScheduleRecordViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(kTitle);
}

void ScheduleRecordViewController::loadRecords(bool) {
  // A refresh during a request is ignored. loading_ is cleared only at the end of readRecords, so
  // every path, including the one without a user, must reach it.
  if (loading_) return;
  loading_ = true;
  auto account = TimetableRequest::accountId();
  if (!account) {
    QL_LOGE("no logged-in user: the records are not requested");
    // No request goes out: this path shows the failure toast and ends refreshing, like a failed
    // reply.
    readRecords(false, std::nullopt);
    return;
  }
  // The completion holds the screen until the reply is read.
  auto screen = self<ScheduleRecordViewController>();
  TimetableRequest::post(
      kPath, {{"accountId", *account}}, false,
      [screen](bool ok, std::optional<Json> reply) { screen->readRecords(ok, reply); });
}

void ScheduleRecordViewController::readRecords(bool ok, const std::optional<Json>& reply) {
  // On failure the toast shows and the rows already listed stay.
  if (!ServerReply::acceptedAsText(ok, reply)) {
    Toast::makeText(view(), kFailedText, ToastDurationLong, ToastPositionBottom);
  } else if (auto list = reply->find("resultList");
             list != reply->end() && list->is_array() && !list->empty()) {
    // Both containers are rebuilt only for a non-empty list. A missing or empty list keeps the old
    // rows without reloading or toasting.
    dateList_.clear();
    scheduleRecordDictionary_.clear();
    for (const auto& day : *list) {
      if (!day.is_object()) continue;
      auto date = day.find("date");
      if (date == day.end() || !date->is_string()) continue;  // a day needs its date
      std::vector<ScheduleRecord> records;
      auto recordList = day.find("recordList");
      if (recordList != day.end() && recordList->is_array()) {
        for (const auto& r : *recordList) {
          if (!r.is_object()) continue;
          auto result = r.find("result");
          // A non-object record is skipped. A result that is no JSON number is stored as absent,
          // which later shows as "" with a red dot.
          records.push_back(
              {StringUtils::memberText(r, "recordTime"), result != r.end() && result->is_number()
                                                             ? std::optional(result->get<double>())
                                                             : std::nullopt});
        }
      }
      dateList_.push_back(date->get<std::string>());
      // A repeated date keeps both rows; both show the later day's records.
      scheduleRecordDictionary_[date->get<std::string>()] = std::move(records);
    }
    layout_->scheduleRecordTableView->reloadData();
  }
  // Reached on every path, so the header stops spinning after failures too.
  if (header_) header_->endRefreshing();
  loading_ = false;
}

const std::vector<ScheduleRecord>* ScheduleRecordViewController::recordsOfRow(int row) const {
  // Null for a row outside dateList_, or for a date without an entry in the dictionary.
  if (row < 0 || row >= static_cast<int>(dateList_.size())) return nullptr;
  auto it = scheduleRecordDictionary_.find(dateList_[static_cast<size_t>(row)]);
  return it == scheduleRecordDictionary_.end() ? nullptr : &it->second;
}

int ScheduleRecordViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(dateList_.size());
}

double ScheduleRecordViewController::heightForRow(ui::TableView&, ui::IndexPath ip) {
  const auto* records = recordsOfRow(ip.row);
  // Same heightFor as the cell uses, so row heights match the drawn box; a row without records
  // gets the empty box's height.
  return ScheduleRecordCell::heightFor(records ? records->size() : 0);
}

std::shared_ptr<ui::TableViewCell> ScheduleRecordViewController::cellForRow(ui::TableView&,
                                                                            ui::IndexPath ip) {
  // A new cell per row: each draws its own number of check-ins.
  auto cell = std::make_shared<ScheduleRecordCell>();
  // The guard only protects the date lookup; recordsOfRow checks the row again by itself.
  if (ip.row >= 0 && ip.row < static_cast<int>(dateList_.size())) {
    cell->dateLabel->setText(dateList_[static_cast<size_t>(ip.row)]);
  }
  if (const auto* records = recordsOfRow(ip.row)) cell->initRecord(*records);
  return cell;
}

}  // namespace ql
