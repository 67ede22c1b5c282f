/*
 * Shows the province's type-1422 columns under a fixed header row. viewWillAppear reads the stored
 * columns, sorts them by orderNum and keeps in dataList4City_ only those whose source contains
 * regionId_. When nothing is stored it asks the server instead; readReply then appends the
 * matching rows in reply order and writes the batch to the store, so the next appearance shows the
 * stored, sorted order. dataList4City_ is only ever reset to the header alone and then appended
 * to, so row 0 is always the header and data rows start at 1. A tap opens a row's remark link,
 * with its columnId added, in the in-app browser.
 */
#include "portal/Activity1422ViewController.h"

#include <algorithm>

#include "foundation/AppColor.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "portal/Activity1422Cell.h"
#include "portal/ColumnReplies.h"
#include "portal/ColumnTask.h"
#include "store/ColumnDao.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

// Stable, so rows with equal orderNum keep the order they had before sorting.
void sortByOrderNum(std::vector<ColumnItem>& list) {
  std::stable_sort(list.begin(), list.end(), [](const ColumnItem& a, const ColumnItem& b) {
    return a.orderNum < b.orderNum;
  });
}

// A substring test on the comma-joined source: region "43" matches "4301,4402" but not "5101". A
// row with no source never matches.
bool inRegion(const ColumnItem& item, const std::string& region) {
  return item.source && item.source->find(region) != std::string::npos;
}

}  // namespace

// The instance is held through a heap pointer that is never freed, so it is never destroyed at
// exit.
std::shared_ptr<Activity1422ViewController> Activity1422ViewController::sharedController() {
  static auto* shared = new std::shared_ptr<Activity1422ViewController>(
      std::make_shared<Activity1422ViewController>());
  return *shared;
}

// For example, "…/plain.htm" with id "a" gives "…/plain.htm?columnId=a", and "…/plain.htm?k=1"
// with id "b" gives "…?k=1&columnId=b".
std::string Activity1422ViewController::withColumnId(const std::string& link,
                                                     const std::optional<std::string>& id) {
  if (Validators::isEmpty(id)) return link;
  const char* joint = link.find('?') == std::string::npos ? "?" : "&";
  return link + joint + "columnId=" + StringUtils::urlEncode(*id);
}

// The header carries only the header picture; with no columnId it is the row that didSelectRow
// skips.
ColumnItem Activity1422ViewController::headerRow() {
  ColumnItem header;
  header.picUrl = Activity1422Cell::kHeaderPicture;
  return header;
}

// Before initCityCodes has run, this returns a shared empty object rather than dereferencing a
// null pointer.
const Json& Activity1422ViewController::cityDictionary() const {
  static const Json empty = Json::object();
  return cityDictionary_ ? *cityDictionary_ : empty;
}

// Rebuilds both tables from scratch, with the province first and labelled "地市".
void Activity1422ViewController::initCityCodes() {
  const std::string province = platform::Config::shared().string("provinceCode");
  cityDictionary_ = std::make_shared<Json>(Json::object());
  regionIds_ = {province};
  (*cityDictionary_)[province] = "地市";
  // The cities by six-digit code, ascending (the map is keyed by the four-digit prefix).
  std::vector<std::pair<std::string, std::string>> cities;
  const Json map = LoginedUser::getCityNameMap();
  for (auto it = map.begin(); it != map.end(); ++it) {
    // A four-digit key such as "4301" becomes "430100". A name that is not a string is stored as
    // "".
    cities.emplace_back(it.key() + "00", it->is_string() ? it->get<std::string>() : "");
  }
  // Sorting the pairs orders by code first, so regionIds_ lists the cities by ascending six-digit
  // code after the province.
  std::sort(cities.begin(), cities.end());
  for (const auto& [code, name] : cities) {
    regionIds_.push_back(code);
    (*cityDictionary_)[code] = name;
  }
}

void Activity1422ViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Row 0 must hold the header before the table asks for any rows.
  dataList4City_ = {headerRow()};
  initCityCodes();
  regionId_ = platform::Config::shared().string("provinceCode");
  setTitle(kTitle);
  const ui::Rect screen = ui::Screen::bounds();
  auto container = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width(), screen.height() - 64});
  container->setBackgroundColor(ui::Color::hex("#f2f2f2"));
  activityTableView = std::make_shared<ui::TableView>(container->bounds());
  activityTableView->separatorStyle = ui::TableView::SeparatorStyle::None;
  StyleUtil::setTableViewStyle(activityTableView);
  activityTableView->setDataSource(self<Activity1422ViewController>());
  activityTableView->setTableDelegate(self<Activity1422ViewController>());
  container->addSubview(activityTableView);
  view()->addSubview(container);
}

void Activity1422ViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Reset on each appearance because getColumnsListFromServer sends types_ as the request's type
  // list.
  types_ = {"1422"};
  auto stored = ColumnDao::findColumnType2Columns(types_);
  dataList_ = stored.count("1422") ? stored["1422"] : std::vector<ColumnItem>{};
  if (regionId_.empty()) regionId_ = platform::Config::shared().string("provinceCode");
  // Rebuilt from the header on each appearance, so rows from an earlier appearance or reply are
  // never kept twice.
  dataList4City_ = {headerRow()};
  // An empty store triggers the request; the table is reloaded later by readReply.
  if (dataList_.empty()) return getColumnsListFromServer();
  sortByOrderNum(dataList_);
  for (const auto& item : dataList_) {
    if (inRegion(item, regionId_)) dataList4City_.push_back(item);
  }
  activityTableView->reloadData();
}

void Activity1422ViewController::getColumnsListFromServer() {
  // A weak reference, so a pending reply neither keeps a closed page alive nor touches it.
  std::weak_ptr<Activity1422ViewController> weak = self<Activity1422ViewController>();
  std::make_shared<ColumnTask>()->getColumnListByTypes(Json(types_), 0,
                                                       [weak](bool ok, std::optional<Json> reply) {
                                                         if (auto page = weak.lock())
                                                           page->readReply(ok, reply);
                                                       });
}

void Activity1422ViewController::readReply(bool ok, const std::optional<Json>& reply) {
  // Packages without a columnType or columnArray are skipped, and a rejected reply leaves the
  // header-only list as it is.
  if (!ServerReply::accepted(ok, reply)) return;
  auto packages = ColumnReplies::objects(*reply, "columnPackageArray");
  if (!packages) return;
  for (const Json* package : *packages) {
    auto type = StringUtils::memberText(*package, "columnType");
    auto elements = ColumnReplies::objects(*package, "columnArray");
    if (!type || !elements) continue;
    const int32_t typeValue = ColumnDao::typeValue(*type);
    std::vector<ColumnItem> items;
    // Each element's position within its package's columnArray goes into the stored item.
    int position = 0;
    for (const Json* element : *elements) {
      items.push_back(ColumnReplies::column(*element, typeValue, position++));
      // Rows are shown in reply order; only the copy written to the store is sorted.
      if (inRegion(items.back(), regionId_)) dataList4City_.push_back(items.back());
    }
    if (typeValue == 1422) sortByOrderNum(items);
    // dataList_ is not updated here; the stored batch is what the next viewWillAppear reads.
    if (!items.empty()) ColumnDao::addColumnItemBatch2(std::move(items));
  }
  activityTableView->reloadData();
}

int Activity1422ViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(dataList4City_.size());
}

std::shared_ptr<ui::TableViewCell> Activity1422ViewController::cellForRow(ui::TableView&,
                                                                          ui::IndexPath ip) {
  const auto row = static_cast<size_t>(ip.row);
  // A row past the end gets a cell for an empty item instead of indexing out of range.
  return std::make_shared<Activity1422Cell>(row < dataList4City_.size() ? dataList4City_[row]
                                                                        : ColumnItem{});
}

double Activity1422ViewController::heightForRow(ui::TableView&, ui::IndexPath ip) {
  // Row 0 is the header picture, and every other row is a feature card.
  return ip.row == 0 ? Activity1422Cell::kHeaderHeight : Activity1422Cell::kHeight;
}

void Activity1422ViewController::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  table.deselectRow(ip, true);
  const auto row = static_cast<size_t>(ip.row);
  // Row 0 is the header and has no link.
  if (row == 0 || row >= dataList4City_.size()) return;
  const ColumnItem item = dataList4City_[row];
  // A remark without an http prefix opens nothing.
  if (!TavuAppUtils::hasHttpPrefix(item.remark)) return;
  const std::string address = StringUtils::escapeAddress(withColumnId(*item.remark, item.columnId));
  std::weak_ptr<Activity1422ViewController> weak = self<Activity1422ViewController>();
  // The item and address are captured by value and the page weakly, so opening after the animation
  // still works on data that was current at tap time and does nothing if the page has gone.
  auto open = [weak, address, item] {
    auto page = weak.lock();
    if (!page) return;
    TavuAppUtils::pushBrowserController(page->navigationController(), address, item.title,
                                        item.cpId, kAppPage, page);
  };
  auto cell = table.cellForRow(ip);
  // With no visible cell there is nothing to animate, so the browser opens at once.
  if (!cell) return open();
  PopUtils::sharePopUtils().addPopAnimation2(cell, [open](const auto&, bool) { open(); });
}

}  // namespace ql
