/*
 * Loads exam scores page by page and shows one card per exam in a table. Pull-down and the
 * picker's OK start over with empty lists and no cursor, while pull-up sends the last exam id read
 * as the cursor. readScores takes each reply as parsed by readExamScores, appends it to the lists
 * and maps the table reads, and ends every request in finish. loading_ lets only one request run
 * at a time. A chosen school year is kept in serchYear_ and sent by every later request.
 */
#include "messages/boxes/ExamScoreViewController.h"

#include <fmt/format.h>

#include "foundation/AppColor.h"
#include "foundation/DateUtils.h"
#include "foundation/HttpRequest.h"
#include "foundation/KeyUtils.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Toast.h"
#include "messages/boxes/ExamScoreCell.h"
#include "messages/boxes/ExamScoreViewControllerLayout.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/services/Analytics.h"
#include "store/LoginedUser.h"

namespace ql {
ExamScoreViewController::~ExamScoreViewController() {
  // The table may outlive the screen in someone's hands: it must not keep loading for it.
  if (layout_ && layout_->examScoreTableView) {
    layout_->examScoreTableView->setRefreshHeader(nullptr);
    layout_->examScoreTableView->setRefreshFooter(nullptr);
  }
}

void ExamScoreViewController::viewDidLoad() {
  extendedLayout = false;  // the layout starts under the navigation bar
  BaseViewController::viewDidLoad();
  setTitle(kTitle);
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  // Filled before the layout is built, since the picker wired there reads its rows from it.
  yearArray_ = schoolYears(DateUtils::now());
  layout_ = std::make_shared<ExamScoreViewControllerLayout>();
  view()->addSubview(layout_->m_InitView(self<ExamScoreViewController>()));
  using Action = std::function<void(ExamScoreViewController&)>;
  header_ = std::make_shared<ui::RefreshControl>(
      ui::RefreshControl::Kind::Header, self<ExamScoreViewController>(),
      Action([](ExamScoreViewController& s) { s.loadExamScore(true); }));
  footer_ = std::make_shared<ui::RefreshControl>(
      ui::RefreshControl::Kind::Footer, self<ExamScoreViewController>(),
      Action([](ExamScoreViewController& s) { s.loadExamScore(false); }));
  layout_->examScoreTableView->setRefreshHeader(header_);
  layout_->examScoreTableView->setRefreshFooter(footer_);
  // Starting the header's refresh sends the first request through loadExamScore(true).
  header_->beginRefreshing();
}

void ExamScoreViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  platform::Analytics::shared().beginLogPageView(kTitle);
}

void ExamScoreViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(kTitle);
}

// Each label runs from the year before to the year given, going back five times: a time in 2016
// gives 2015-2016 first and 2011-2012 last.
std::vector<std::string> ExamScoreViewController::schoolYears(platform::TimePoint now) {
  const int year = DateUtils::getYear(now);
  std::vector<std::string> years;
  for (int y = year; y > year - 5; --y)
    years.push_back(fmt::format("{}年     -    {}年", y - 1, y));
  return years;
}

void ExamScoreViewController::loadExamScore(bool refresh) {
  // A call made while a request is outstanding is dropped, whether it is a refresh or a next page.
  if (loading_) return;
  loading_ = true;
  // Because the lists are cleared before the request, a failed refresh leaves an empty table.
  if (refresh) {
    examArray_.clear();
    examDictionary_.clear();
    examScoreDictionary_.clear();
    allExamArray_.clear();
    examId_.reset();
  }
  auto user = LoginedUser::getLoginedUser();
  // No user, or a blank account id, is handled as a failed reply: the failure toast shows and the
  // refresh ends without a request.
  if (!user || StringUtils::trim(user->accountId).value_or("").empty()) {
    QL_LOGE("no logged-in user: the scores are not requested");
    readScores(false, std::nullopt);
    return;
  }
  auto& config = platform::Config::shared();
  // The year travels as "year" and is signed under that name, with everything else sent.
  TavuApiHttpUrlString::QueryPairs pairs = {
      {"accountId", *user->accountId},
      {"platformType", config.string("platformType", "5")},
      {"deviceNumber", KeyUtils::setKeyChainValue()},
      {"appVersion", config.string(platform::Config::kAppVersion, "3.1.2")},
      {"year", serchYear_.value_or("0")},
      {"examId", examId_.value_or("")}};
  // The callback holds a shared pointer, which keeps the screen alive until its reply is read.
  auto screen = self<ExamScoreViewController>();
  HttpRequest::sharedHttpRequest().post(
      TavuApiHttpUrlString::signedUrl(kPath, std::move(pairs), 4), std::nullopt,
      [screen](bool ok, std::optional<Json> reply) { screen->readScores(ok, reply); });
}

// A rejected reply toasts the server's message or kFailedText and leaves the lists as they are. An
// accepted empty page toasts only a message it carries. Otherwise the page is appended in order.
void ExamScoreViewController::readScores(bool ok, const std::optional<Json>& reply) {
  auto page = readExamScores(ok, reply);
  if (!page.accepted) {
    Toast::makeText(view(), ServerReply::messageOr(reply, kFailedText), ToastDurationLong,
                    ToastPositionBottom);
  } else if (page.examIds.empty()) {
    if (auto message = ServerReply::messageOf(reply))
      Toast::makeText(view(), *message, ToastDurationLong, ToastPositionBottom);
  } else {
    // examId_ ends as the page's last id, which is the cursor for the next pull-up. An exam
    // without a score list gets no scores entry, so scoresOf returns null for it.
    for (const auto& id : page.examIds) {
      allExamArray_.push_back(id);
      examDictionary_[id] = page.examNames[id];
      auto scores = page.scores.find(id);
      if (scores != page.scores.end()) examScoreDictionary_[id] = std::move(scores->second);
      examId_ = id;
    }
    // The table reads examArray_, which is set to the whole list so far rather than to the new
    // page.
    examArray_ = allExamArray_;
  }
  finish();
}

void ExamScoreViewController::finish() {
  layout_->examScoreTableView->reloadData();
  if (header_) header_->endRefreshing();
  if (footer_) footer_->endRefreshing();
  // Cleared last, after the table and both controls are done, so a new request cannot start before
  // then.
  loading_ = false;
}

void ExamScoreViewController::showYearPicker() {
  layout_->yearPicker->setHidden(false);
  layout_->pickerViewBarCancelBtn->setHidden(false);
  layout_->pickerViewBarOKBtn->setHidden(false);
}

void ExamScoreViewController::hideDatePicker() {
  layout_->yearPicker->setHidden(true);
  layout_->pickerViewBarCancelBtn->setHidden(true);
  layout_->pickerViewBarOKBtn->setHidden(true);
}

void ExamScoreViewController::getExamScoreByYear() {
  // A row out of range keeps the earlier year. The label's first four characters are its first
  // year, so row 0 in 2016 sends 2015.
  const int row = layout_->yearPicker->selectedRow(0);
  if (row >= 0 && row < static_cast<int>(yearArray_.size()))
    serchYear_ = yearArray_[static_cast<size_t>(row)].substr(0, 4);
  hideDatePicker();
  // Dropped while a request runs; the year is kept for the next one.
  loadExamScore(true);
}

const std::vector<ExamScore>* ExamScoreViewController::scoresOf(const std::string& id) const {
  auto it = examScoreDictionary_.find(id);
  return it == examScoreDictionary_.end() ? nullptr : &it->second;
}

int ExamScoreViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(examArray_.size());
}

double ExamScoreViewController::heightForRow(ui::TableView&, ui::IndexPath ip) {
  // The cell class sizes the card from its score list, or from null when there is none; the tests
  // expect 172 for three subjects and 88 for none.
  if (ip.row < 0 || ip.row >= static_cast<int>(examArray_.size())) return 88;
  return ExamScoreCell::heightFor(scoresOf(examArray_[static_cast<size_t>(ip.row)]));
}

std::shared_ptr<ui::TableViewCell> ExamScoreViewController::cellForRow(ui::TableView&,
                                                                       ui::IndexPath ip) {
  // A new cell per row: each draws its own number of subjects.
  auto cell = std::make_shared<ExamScoreCell>();
  // Rows out of range get a blank cell, and a missing name or score list is drawn as empty.
  if (ip.row < 0 || ip.row >= static_cast<int>(examArray_.size())) return cell;
  const auto& id = examArray_[static_cast<size_t>(ip.row)];
  const auto* scores = scoresOf(id);
  auto name = examDictionary_.find(id);
  cell->initData(scores ? *scores : std::vector<ExamScore>{},
                 name == examDictionary_.end() ? "" : name->second);
  return cell;
}

int ExamScoreViewController::numberOfRows(ui::PickerView&, int) {
  return static_cast<int>(yearArray_.size());
}

std::string ExamScoreViewController::titleForRow(ui::PickerView&, int row, int) {
  if (row < 0 || row >= static_cast<int>(yearArray_.size())) return {};
  return yearArray_[static_cast<size_t>(row)];
}

}  // namespace ql
