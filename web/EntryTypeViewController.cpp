/*
 * The category chooser: a table with one 44-high row per category, showing each category's title.
 * A tap deselects the row, hands the category's name (not its title) to the works screen if it
 * still exists, and pops back to it. Whether the choice stands is decided by the works screen.
 */
#include "web/EntryTypeViewController.h"

#include "foundation/AppColor.h"
#include "foundation/StyleUtil.h"
#include "platform/ui/NavigationController.h"
#include "web/EntryCategory.h"
#include "web/EntryEditViewController.h"

namespace ql {

void EntryTypeViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  setTitle("作品类别");
  tableView = std::make_shared<ui::TableView>(view()->bounds());
  tableView->setDataSource(self<EntryTypeViewController>());
  tableView->setTableDelegate(self<EntryTypeViewController>());
  tableView->setTableFooterView(std::make_shared<ui::View>());
  StyleUtil::setTableViewStyle(tableView);
  view()->addSubview(tableView);
}

// One row per category, closed ones included, six in all.
int EntryTypeViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(EntryCategory::all().size());
}

std::shared_ptr<ui::TableViewCell> EntryTypeViewController::cellForRow(ui::TableView& table,
                                                                       ui::IndexPath ip) {
  auto cell = table.dequeueReusableCell(kReuseIdentifier);
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::CellStyle::Default, kReuseIdentifier);
  const auto& all = EntryCategory::all();
  // Out-of-range rows come back as a blank reused or new cell.
  if (ip.row >= 0 && ip.row < static_cast<int>(all.size())) {
    cell->textLabel()->setText(all[ip.row].title);
    cell->textLabel()->font = ui::Font::system(15);
  }
  return cell;
}

void EntryTypeViewController::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  table.deselectRow(ip, true);
  const auto& all = EntryCategory::all();
  // An out-of-range row neither hands anything back nor pops.
  if (ip.row < 0 || ip.row >= static_cast<int>(all.size())) return;
  if (auto works = editEiewController.lock()) works->setTypeString(all[ip.row].name);
  // Pops even when the works screen has gone.
  if (auto nav = navigationController()) nav->pop(true);
}

}  // namespace ql
