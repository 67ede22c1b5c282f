/*
 * The screen showing the logged-in user's points for one chosen year and month. Loading the view
 * sets up the year list, the months 1 to 12 and today's year and month, then requests that month.
 * Each reply that the server accepts replaces the rows and the total. Two pickers share one bar.
 * Turning a picker only previews its value in the label, "确定" commits it and queries again, and
 * cancelling hides both pickers and restores the labels from the committed values.
 */
#include "subscription/IntegralViewController.h"

#include <algorithm>

#include "foundation/AppColor.h"
#include "foundation/DateUtils.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "platform/loop/MainLoop.h"
#include "subscription/IntegralCell.h"
#include "subscription/IntegralTask.h"
#include "subscription/IntegralViewControllerLayout.h"

namespace ql {

std::vector<std::string> IntegralViewController::yearsUntil(int currentYear) {
  std::vector<std::string> out;
  // The list runs from 2015 to the current year, but always at least to 2020. For example, 2026
  // gives 12 years (2015 to 2026), and 2018 gives 2015 to 2020.
  for (int y = 2015; y <= std::max(2020, currentYear); ++y) out.push_back(std::to_string(y));
  return out;
}

void IntegralViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(kTitle);
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  user_ = LoginedUser::getLoginedUser();
  const auto now = platform::MainLoop::main().now();
  years_ = yearsUntil(DateUtils::getYear(now));
  for (int m = 1; m <= 12; ++m) months_.push_back(std::to_string(m));
  selectedYear_ = std::to_string(DateUtils::getYear(now));
  selectedMonth_ = std::to_string(DateUtils::getMonth(now));
  // The total stays empty until the first accepted reply sets it.
  totalScore_.reset();
  layout_ = std::make_shared<IntegralViewControllerLayout>();
  view()->addSubview(layout_->m_InitView(self<IntegralViewController>()));
  layout_->yearLabel->setText(selectedYear_);
  layout_->monthLabel->setText(selectedMonth_);
  getUserIntegral(selectedYear_, selectedMonth_);
}

void IntegralViewController::getUserIntegral(const std::string& year, const std::string& month) {
  // The request is made only when logged in; otherwise the screen keeps what it shows.
  if (!LoginedUser::isLogined()) return;
  // The "no points" view is hidden while the request runs and comes back only if an accepted reply
  // has no rows.
  layout_->noJfView->setHidden(true);
  std::weak_ptr<IntegralViewController> weak = self<IntegralViewController>();
  IntegralTask().getIntegral(year, month, [weak](bool ok, std::optional<Json> reply) {
    // A reply that arrives after the screen is gone is dropped.
    if (auto s = weak.lock()) s->showReply(ok, reply);
  });
}

// Only a counting reply changes the screen; the total is the server's, never a sum of the rows.
void IntegralViewController::showReply(bool ok, const std::optional<Json>& reply) {
  // A refused or failed reply changes nothing, so the last month's rows stay on screen.
  if (!ServerReply::accepted(ok, reply)) return;
  jfArray_.clear();
  totalScore_ = StringUtils::memberText(*reply, "total").value_or("");
  const Json result = reply->value("result", Json::array());
  if (result.is_array()) {
    for (const auto& e : result) {
      // Entries that are not objects are skipped and do not appear as rows.
      if (!e.is_object()) continue;
      IntegralItem item;
      item.score = StringUtils::memberText(e, "score").value_or("");
      item.reason = StringUtils::memberText(e, "reason");
      if (auto time = StringUtils::memberText(e, "time")) {
        // The time is read as UTC with milliseconds; an entry without a time has no date.
        item.creationTime = DateUtils::string2DateUTC(*time, "yyyy-MM-dd HH:mm:ss.SSS");
      }
      item.userId = user_ ? user_->userId : std::nullopt;
      item.type = 0;
      item.totalScore = totalScore_;
      jfArray_.push_back(std::move(item));
    }
  }
  // Exactly one of the table and the "no points" view is shown, depending on whether any rows were
  // kept.
  layout_->jfTableView->setHidden(jfArray_.empty());
  layout_->noJfView->setHidden(!jfArray_.empty());
  layout_->jfValueLabel->setText(*totalScore_);
  layout_->jfTableView->reloadData();
}

void IntegralViewController::handerYearTap() {
  auto& l = *layout_;
  // A flag of false means the year picker is closed, so this tap shows the bar and picker and
  // hides the table. The next tap reverses that. The month picker is always hidden here.
  l.pickerBar.bar->setHidden(yearShow_);
  l.yearPickView->setHidden(yearShow_);
  l.jfTableView->setHidden(!yearShow_);
  l.monthPickView->setHidden(true);
  yearShow_ = !yearShow_;
}

void IntegralViewController::handerMonthTap() {
  auto& l = *layout_;
  // Mirrors the year tap for months, and always closes the year picker first.
  l.yearPickView->setHidden(true);
  l.pickerBar.bar->setHidden(monthShow_);
  l.monthPickView->setHidden(monthShow_);
  l.jfTableView->setHidden(!monthShow_);
  monthShow_ = !monthShow_;
}

void IntegralViewController::setSelectedValue() {
  // The visible picker decides what is committed. Both orders leave the labels showing the
  // committed values: cancelSelect rewrites them from the stored year and month, and setMonth or
  // setYear writes them too.
  if (!layout_->yearPickView->isHidden()) {
    setYear();
    cancelSelect();
  } else if (!layout_->monthPickView->isHidden()) {
    cancelSelect();
    setMonth();
  }
}

void IntegralViewController::cancelSelect() {
  auto& l = *layout_;
  l.pickerBar.bar->setHidden(true);
  l.yearPickView->setHidden(true);
  l.monthPickView->setHidden(true);
  l.jfTableView->setHidden(false);
  // Both flags are reset, so the next tap on either label opens its picker again.
  yearShow_ = monthShow_ = false;
  l.yearLabel->setText(selectedYear_);
  l.monthLabel->setText(selectedMonth_);
}

void IntegralViewController::setYear() {
  const int row = layout_->yearPickView->selectedRow(0);
  // A picker row outside the list commits nothing and sends no query.
  if (row < 0 || row >= static_cast<int>(years_.size())) return;
  selectedYear_ = years_[row];
  layout_->yearLabel->setText(selectedYear_);
  // Year and month are never empty after viewDidLoad, so each commit sends a new query.
  if (!selectedYear_.empty() && !selectedMonth_.empty()) {
    getUserIntegral(selectedYear_, selectedMonth_);
  }
}

void IntegralViewController::setMonth() {
  const int row = layout_->monthPickView->selectedRow(0);
  if (row < 0 || row >= static_cast<int>(months_.size())) return;
  selectedMonth_ = months_[row];
  layout_->monthLabel->setText(selectedMonth_);
  if (!selectedYear_.empty() && !selectedMonth_.empty()) {
    getUserIntegral(selectedYear_, selectedMonth_);
  }
}

int IntegralViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(jfArray_.size());
}

std::shared_ptr<ui::TableViewCell> IntegralViewController::cellForRow(ui::TableView& table,
                                                                      ui::IndexPath ip) {
  auto cell = std::dynamic_pointer_cast<IntegralCell>(
      table.dequeueReusableCell(IntegralCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<IntegralCell>();
  if (ip.row >= 0 && ip.row < static_cast<int>(jfArray_.size())) cell->setItem(jfArray_[ip.row]);
  return cell;
}

double IntegralViewController::heightForRow(ui::TableView&, ui::IndexPath) {
  return IntegralCell::kHeight;
}

void IntegralViewController::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  table.deselectRow(ip, true);
}

int IntegralViewController::numberOfRows(ui::PickerView& picker, int) {
  // Tag 0 is the year picker and tag 1 the month picker; any other tag has no rows.
  if (picker.tag() == 0) return static_cast<int>(years_.size());
  if (picker.tag() == 1) return static_cast<int>(months_.size());
  return 0;
}

std::string IntegralViewController::titleForRow(ui::PickerView& picker, int row, int) {
  const std::vector<std::string>* list = picker.tag() == 0   ? &years_
                                         : picker.tag() == 1 ? &months_
                                                             : nullptr;
  // A row outside the list gives an empty title.
  return list && row >= 0 && row < static_cast<int>(list->size()) ? (*list)[row] : "";
}

// A turn previews its value in the label; the selection changes only on "确定".
void IntegralViewController::didSelectRow(ui::PickerView& picker, int row, int component) {
  const std::string text = titleForRow(picker, row, component);
  if (picker.tag() == 0) layout_->yearLabel->setText(text);
  if (picker.tag() == 1) layout_->monthLabel->setText(text);
}

}  // namespace ql
