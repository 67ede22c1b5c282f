/*
 * Runs the hot-topics list. viewDidLoad builds the table and two refresh controls, and starting
 * the header refresh issues the first load. Both controls go through loadHotPostList, which drops
 * a call while a load is pending; otherwise it asks ColumnTask for one page. readPage takes the
 * reply, moving pageIndex_ and replacing or extending columnArray_, and ends both controls. The
 * table callbacks read columnArray_ by row with bounds checks. A tap pushes a browser on the
 * item's ticker address.
 */
#include "portal/HotPostViewController.h"

#include <set>

#include "foundation/AppColor.h"
#include "foundation/DeckPanner.h"
#include "foundation/ServerReply.h"
#include "foundation/StatisticsTask.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuAppUtils.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/services/Analytics.h"
#include "portal/ColumnReplies.h"
#include "portal/ColumnTask.h"
#include "portal/SchoolViewControllerV2.h"
#include "portal/home/ModuleIds.h"

namespace ql {

void HotPostViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  columnArray_ = std::vector<ColumnItem>{};
  setTitle(kTitle);
  const ui::Color background = ui::Color::hex("#ededf3");
  view()->setBackgroundColor(background);
  const ui::Rect screen = ui::Screen::bounds();
  hotPostTable =
      std::make_shared<ui::TableView>(ui::Rect{0, 0, screen.width(), screen.height() - 64});
  hotPostTable->setBackgroundColor(background);
  hotPostTable->setTableFooterView(std::make_shared<ui::View>());
  hotPostTable->setDataSource(self<HotPostViewController>());
  hotPostTable->setTableDelegate(self<HotPostViewController>());
  view()->addSubview(hotPostTable);

  // The header reloads from page 1 and the footer asks for the next page. The number argument is
  // never read.
  refreshHeaderView = std::make_shared<ui::RefreshControl>(
      ui::RefreshControl::Kind::Header, self<HotPostViewController>(),
      std::function<void(HotPostViewController&)>(
          [](HotPostViewController& page) { page.loadHotPostList(20, false); }));
  refreshFooterView = std::make_shared<ui::RefreshControl>(
      ui::RefreshControl::Kind::Footer, self<HotPostViewController>(),
      std::function<void(HotPostViewController&)>(
          [](HotPostViewController& page) { page.loadHotPostList(10, true); }));
  hotPostTable->setRefreshHeader(refreshHeaderView);
  hotPostTable->setRefreshFooter(refreshFooterView);
  // This starts the header's action, which sends the page-1 request.
  refreshHeaderView->beginRefreshing();
  StatisticsTask::defaultStatTask()->pageviewStat(ModuleIds::kHotTopics);
}

void HotPostViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  DeckPanner::setPanningView(view());
  setDeckGestures(true);
  platform::Analytics::shared().beginLogPageView(kAnalyticsPage);
  // Back on the page the rows stay; the next load-more asks for page 2 and skips listed rows.
  pageIndex_ = 1;
}

void HotPostViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(kAnalyticsPage);
}

void HotPostViewController::loadHotPostList(int unused, bool loadMore) {
  // Only one request runs at a time. A pull made while loading_ is set is dropped, and the pending
  // reply's readPage ends the control that pull started.
  if (loading_) return;
  loading_ = true;
  getColumnsListFromServer(unused, loadMore);
}

void HotPostViewController::getColumnsListFromServer(int, bool loadMore) {
  // The index moves only when the page arrives: a failed load-more asks for it again.
  const uint64_t page = loadMore ? pageIndex_ + 1 : 1;
  // Captured weakly, so a reply that arrives after the page is released is dropped.
  std::weak_ptr<HotPostViewController> weak = self<HotPostViewController>();
  std::make_shared<ColumnTask>()->getColumnList1414(
      kPageSize, page, [weak, loadMore, page](bool ok, std::optional<Json> reply) {
        if (auto self = weak.lock()) self->readPage(ok, reply, loadMore, page);
      });
}

void HotPostViewController::readPage(bool ok, const std::optional<Json>& reply, bool loadMore,
                                     uint64_t page) {
  // Cleared before the reply is read, so the next pull can go out even when this one failed.
  loading_ = false;
  // Rows are taken only from an accepted reply whose columnList objects are found. Otherwise the
  // rows and the page index stay as they were.
  auto elements = ServerReply::accepted(ok, reply) ? ColumnReplies::objects(*reply, "columnList")
                                                   : std::nullopt;
  if (elements) {
    // For example, with pageIndex_ at 1 a load-more asks for page 2. Success stores 2; failure
    // keeps 1, so the next pull asks for 2 again.
    pageIndex_ = page;
    // A refresh replaces the list; a load-more appends to it.
    if (!loadMore || !columnArray_) columnArray_ = std::vector<ColumnItem>{};
    // Only ids listed before this page are skipped. The set is not updated in the loop, so repeats
    // within one page are all kept. A missing id is keyed as "".
    std::set<std::string> listed;
    for (const auto& row : *columnArray_) listed.insert(row.columnId.value_or(""));
    for (const Json* element : *elements) {
      ColumnItem item = ColumnReplies::hotTopic(*element);
      if (listed.count(item.columnId.value_or(""))) continue;
      columnArray_->push_back(std::move(item));
    }
    hotPostTable->reloadData();
  }
  // Both controls are ended whatever the outcome, since either may have started this load.
  refreshHeaderView->endRefreshing();
  refreshFooterView->endRefreshing();
}

int HotPostViewController::numberOfRows(ui::TableView&, int) {
  return columnArray_ ? static_cast<int>(columnArray_->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> HotPostViewController::cellForRow(ui::TableView& table,
                                                                     ui::IndexPath ip) {
  auto cell = table.dequeueReusableCell(kReuseIdentifier);
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::CellStyle::Default, kReuseIdentifier);
  cell->selectionStyle = ui::SelectionStyle::None;
  cell->accessoryType = ui::AccessoryType::DisclosureIndicator;
  auto label = cell->textLabel();
  label->font = ui::Font::system(14);
  label->textColor = ui::Color::hex("#333333");
  label->numberOfLines = 0;
  // A negative row wraps to a huge size_t, fails the bound check and gives an empty label.
  const auto row = static_cast<size_t>(ip.row);
  label->setText(
      columnArray_ && row < columnArray_->size() ? (*columnArray_)[row].title.value_or("") : "");
  return cell;
}

double HotPostViewController::getCellHeight(const std::string& title) {
  // Measured in the 14-point system font within a 220 by 200 box and floored at kMinRowHeight; an
  // empty title gets 36.
  return std::max(kMinRowHeight,
                  StyleUtil::getTextSize(title, ui::Font::system(14), {220, 200}).height);
}

double HotPostViewController::heightForRow(ui::TableView&, ui::IndexPath ip) {
  const auto row = static_cast<size_t>(ip.row);
  // Rows outside the list fall back to the minimum height.
  if (!columnArray_ || row >= columnArray_->size()) return kMinRowHeight;
  return getCellHeight((*columnArray_)[row].title.value_or(""));
}

void HotPostViewController::didSelectRow(ui::TableView&, ui::IndexPath ip) {
  const auto row = static_cast<size_t>(ip.row);
  if (!columnArray_ || row >= columnArray_->size()) return;
  const ColumnItem& item = (*columnArray_)[row];
  // The id comes from the server: encoded as one path segment, it stays under "/html/jrgz/".
  const auto address = SchoolViewControllerV2::tickerAddress(item);
  // An item that yields no address opens nothing.
  if (!address) return;
  // The browser gets the item's cpId, the page name "index" and this page as the one to return to.
  TavuAppUtils::pushBrowserController(navigationController(), *address, std::nullopt, item.cpId,
                                      "index", self<HotPostViewController>());
}

}  // namespace ql
