/*
 * Serves the tariff table: one ServiceCell per Service in dataSource. Row heights come from the
 * name's wrapped height plus the fixed extra. A tap reports the Service to the fee screen's
 * selectServiceCell. createTableWithFrame must run first. It keeps a weak link to the screen and
 * makes this object the table's data source and delegate.
 */
#include "subscription/ServiceTableViewLayout.h"

#include "foundation/StyleUtil.h"
#include "subscription/FeeServiceInfoViewController.h"
#include "subscription/ServiceCell.h"

namespace ql {

std::shared_ptr<ui::TableView> ServiceTableViewLayout::createTableWithFrame(
    const std::shared_ptr<FeeServiceInfoViewController>& controller, ui::Rect rect) {
  // Weak, so a tap after the screen is gone does nothing.
  controller_ = controller;
  auto table = std::make_shared<ui::TableView>(rect);
  table->setDataSource(shared_from_this());
  table->setTableDelegate(shared_from_this());
  // No separators; each ServiceCell draws its own border.
  table->separatorStyle = ui::TableView::SeparatorStyle::None;
  StyleUtil::setTableViewStyle(table);
  return table;
}

double ServiceTableViewLayout::getCellHeight(const std::string& name) {
  // For example, a name 18 high gives a row 18 + 42 = 60 high.
  return ServiceCell::nameHeight(name) + ServiceCell::kExtraHeight;
}

int ServiceTableViewLayout::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(dataSource.size());
}

std::shared_ptr<ui::TableViewCell> ServiceTableViewLayout::cellForRow(ui::TableView& table,
                                                                      ui::IndexPath ip) {
  auto cell = std::dynamic_pointer_cast<ServiceCell>(
      table.dequeueReusableCell(ServiceCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<ServiceCell>();
  // Rows past the data get the cell unfilled.
  if (ip.row < 0 || ip.row >= static_cast<int>(dataSource.size())) return cell;
  const Service& s = dataSource[ip.row];
  // Missing fields become "", so a label then shows only its prefix, such as "订购编号：".
  cell->setSubViewsLayout(s.serviceName.value_or(""), "订购编号：" + s.registerCode.value_or(""),
                          "资费：" + s.price.value_or(""));
  return cell;
}

double ServiceTableViewLayout::heightForRow(ui::TableView&, ui::IndexPath ip) {
  if (ip.row < 0 || ip.row >= static_cast<int>(dataSource.size())) return 0;
  // Uses the same serviceName as cellForRow, so the row height fits the cell's layout.
  return getCellHeight(dataSource[ip.row].serviceName.value_or(""));
}

void ServiceTableViewLayout::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  table.deselectRow(ip, true);
  auto controller = controller_.lock();
  if (!controller) return;
  // Unlike the school table, a row past the data still reaches the screen, with no service.
  std::optional<Service> service;
  if (ip.row >= 0 && ip.row < static_cast<int>(dataSource.size())) service = dataSource[ip.row];
  controller->selectServiceCell(service);
}

}  // namespace ql
