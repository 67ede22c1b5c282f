/*
 * Shows the activity column time line. viewDidLoad builds the table and a running progress bar,
 * then starts loadColumns, whose signed POST reply comes back through readReply. readReply stops
 * the bar and shows a toast for failed or malformed replies. Otherwise it stores the columns
 * oldest first as measured ColumnCellData, reloads and scrolls to the newest. The table callbacks
 * show a blank cell before the first reply, a no-record cell while the list is empty, and
 * ColumnCell rows otherwise, whose taps reach openDetail.
 */
#include "portal/ColumnListViewController.h"

#include "foundation/DateUtils.h"
#include "foundation/HttpRequest.h"
#include "foundation/SecurityUtils.h"
#include "foundation/ServerReply.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Toast.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "portal/ColumnCell.h"
#include "portal/ColumnReplies.h"
#include "portal/ColumnViewController.h"

namespace ql {
namespace {

ui::Color background() { return ui::Color::hex("#efefef"); }

}  // namespace

void ColumnListViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Until a reply is read, cellForRow returns a blank cell instead of the no-record text.
  isFirstLoad_ = true;
  view()->setBackgroundColor(background());
  setTitle(kTitle);
  const ui::Rect screen = ui::Screen::bounds();
  listTableView =
      std::make_shared<ui::TableView>(ui::Rect{0, 0, screen.width(), screen.height() - 64});
  listTableView->separatorStyle = ui::TableView::SeparatorStyle::None;
  listTableView->setBackgroundColor(background());
  listTableView->setDataSource(self<ColumnListViewController>());
  listTableView->setTableDelegate(self<ColumnListViewController>());
  view()->addSubview(listTableView);
  progressBar = std::make_shared<ui::ProgressBar>(ui::Rect{0, 64, screen.width(), 2}, true);
  progressBar->tint = ui::Color::hex("#1AB0F5");
  progressBar->running = true;
  view()->addSubview(progressBar);
  loadColumns();
}

void ColumnListViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
  platform::Analytics::shared().beginLogPageView(kTitle);
}

void ColumnListViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(kTitle);
}

void ColumnListViewController::loadColumns() {
  TavuApiHttpUrlString::QueryPairs pairs{{"columnType", kColumnType}};
  const auto key =
      SecurityUtils::createSecureKeyWithTail(Json{{"columnType", kColumnType}}, kSignatureTail);
  pairs.emplace_back("securyKey", key.value_or(""));
  // Held weakly: a page closed before the reply arrives ignores it.
  std::weak_ptr<ColumnListViewController> weak = self<ColumnListViewController>();
  HttpRequest::sharedHttpRequest().post(TavuApiHttpUrlString::urlWithQuery(kListPath, pairs),
                                        std::nullopt, [weak](bool ok, std::optional<Json> reply) {
                                          if (auto page = weak.lock()) page->readReply(ok, reply);
                                        });
}

void ColumnListViewController::readReply(bool ok, const std::optional<Json>& reply) {
  progressBar->running = false;
  progressBar->setHidden(true);
  bool accepted = ServerReply::accepted(ok, reply);
  std::optional<std::vector<const Json*>> elements;
  // An accepted reply without "columnList" leaves elements empty and the rows as they were, but
  // still ends the first load.
  if (accepted && reply->contains("columnList")) {
    // A list that is not a list is a broken reply: the rows stay as they were.
    elements = ColumnReplies::objects(*reply, "columnList");
    if (!elements) {
      QL_LOGE("the column list reply holds no list");
      accepted = false;
    }
  }
  if (!accepted) {
    // Returning here keeps isFirstLoad_ set, so a failed first load keeps showing the blank cell.
    Toast::makeText(view(), kLoadFailedText, ToastDurationLong);
    return;
  }
  // An empty list also keeps the previous rows.
  if (elements && !elements->empty()) {
    // The server lists the newest first; the time line shows it last.
    resultList_.clear();
    // Reversed: a reply [C, B, A] is stored as A, B, C, so the newest ends up last.
    for (auto it = elements->rbegin(); it != elements->rend(); ++it) {
      resultList_.push_back(ColumnCellData::measured(ColumnReplies::activityColumn(**it)));
    }
  }
  isFirstLoad_ = false;
  reloadData(true);
}

void ColumnListViewController::reloadData(bool scroll) {
  listTableView->reloadData();
  // With one row or none there is nothing to scroll.
  if (scroll && resultList_.size() > 1) scrollToBottom();
}

void ColumnListViewController::scrollToBottom() {
  listTableView->scrollToRow({0, static_cast<int>(resultList_.size()) - 1}, ui::ScrollPosition::Top,
                             false);
}

int ColumnListViewController::numberOfRows(ui::TableView&, int) {
  // An empty list still shows one placeholder row. hasResult_ is set once rows exist and is never
  // cleared here.
  if (resultList_.empty()) return 1;
  hasResult_ = true;
  return static_cast<int>(resultList_.size());
}

double ColumnListViewController::heightForRow(ui::TableView&, ui::IndexPath ip) {
  // Relies on numberOfRows having set hasResult_ before the table asks for heights.
  if (!hasResult_) return kPlaceholderHeight;
  const auto row = static_cast<size_t>(ip.row);
  const double height = ColumnCell::getCellHeight(resultList_.at(row));
  // The last row gets kLastRowExtra so it can clear the bottom of the screen.
  return row + 1 == resultList_.size() ? height + kLastRowExtra : height;
}

std::shared_ptr<ui::TableViewCell> ColumnListViewController::cellForRow(ui::TableView& table,
                                                                        ui::IndexPath ip) {
  // Checked first, so before the first reply even the no-record text stays hidden.
  if (isFirstLoad_) return StyleUtil::getEmptyTableCell("", background());
  if (!hasResult_) return StyleUtil::getEmptyTableCell(kNoRecordText, background());
  auto cell = std::dynamic_pointer_cast<ColumnCell>(
      table.dequeueReusableCell(ColumnCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<ColumnCell>();
  cell->setBackgroundColor(background());
  const ColumnCellData& data = resultList_.at(static_cast<size_t>(ip.row));
  std::weak_ptr<ColumnListViewController> weak = self<ColumnListViewController>();
  // The link the cell hands over is not needed: the row's own record says everything.
  cell->viewDtlBlock = [weak, data](const std::string&) {
    if (auto page = weak.lock()) page->openDetail(data);
  };
  cell->tableView = listTableView;
  cell->setContent(data, ip);
  const ui::Rect frame = cell->frame();
  // Uses heightForRow so the cell's frame includes the last row's extra.
  cell->setFrame({frame.x(), frame.y(), frame.width(), heightForRow(table, ip)});
  return cell;
}

void ColumnListViewController::openDetail(const ColumnCellData& data) {
  const ColumnItem& item = data.result;
  auto detail = std::make_shared<ColumnViewController>();
  detail->columnId = item.columnId.value_or("");
  detail->setTitle(item.title.value_or(""));
  // The detail page shows and shares `columnTitle` and titles its bar with `navTitle`: both get
  // the column's title, or the page would open blank and share an empty sheet.
  detail->navTitle = item.title.value_or("");
  detail->columnTitle = item.title.value_or("");
  // The content path gets a leading slash: "activity/1.html" becomes "/activity/1.html".
  detail->contentUrl = "/" + item.contentUrl.value_or("");
  const auto modified = data.modifiedAt();
  // An absent or unreadable time gives an empty date.
  detail->date = modified ? DateUtils::getDateStr(*modified) : "";
  if (auto nav = navigationController()) nav->push(detail, true);
}

}  // namespace ql
