/*
 * Serves the school result table: rows come from dataSource, each SchoolCell is sized by its
 * school's name, and a tap hands a copy of that school to the callback. createTableWithFrame must
 * be called first. It stores the callback and makes this object the table's data source and
 * delegate.
 */
#include "subscription/SchoolTableViewLayout.h"

#include "subscription/SchoolCell.h"

namespace ql {

std::shared_ptr<ui::TableView> SchoolTableViewLayout::createTableWithFrame(
    ui::Rect frame, std::function<void(const School&)> onSelect) {
  // A later call replaces the callback used for every table this object serves.
  onSelect_ = std::move(onSelect);
  auto table = std::make_shared<ui::TableView>(frame);
  // shared_from_this needs this object to be owned by a shared_ptr already.
  table->setDataSource(shared_from_this());
  table->setTableDelegate(shared_from_this());
  return table;
}

std::shared_ptr<ui::TableViewCell> SchoolTableViewLayout::cellForRow(ui::TableView& table,
                                                                     ui::IndexPath ip) {
  auto cell = std::dynamic_pointer_cast<SchoolCell>(
      table.dequeueReusableCell(SchoolCell::kReuseIdentifier));
  // A new cell is made, at the table's width, only when none can be reused.
  if (!cell) cell = std::make_shared<SchoolCell>(table.width());
  // Out-of-range rows get the cell unfilled.
  if (ip.row >= 0 && ip.row < static_cast<int>(dataSource.size())) {
    const auto& school = dataSource[ip.row];
    cell->setSchool(school, SchoolCell::nameHeight(school, table.width()));
  }
  return cell;
}

double SchoolTableViewLayout::heightForRow(ui::TableView& table, ui::IndexPath ip) {
  // Height 0 for rows past the data, matching cellForRow's unfilled cell.
  if (ip.row < 0 || ip.row >= static_cast<int>(dataSource.size())) return 0;
  return SchoolCell::height(dataSource[ip.row], table.width());
}

void SchoolTableViewLayout::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  // Deselected first, so the highlight clears even for rows past the data.
  table.deselectRow(ip, false);
  if (ip.row < 0 || ip.row >= static_cast<int>(dataSource.size())) return;
  // A copy, so the callback's school stays valid even if dataSource is replaced during the call.
  const School school = dataSource[ip.row];
  if (onSelect_) onSelect_(school);
}

}  // namespace ql
