/*
 * Lays out a fixed form: one cell per row is built up front and kept, the table is exactly as tall
 * as its rows so it never needs to scroll, and the button sits 20 points below it. The layout
 * serves its own table and hands each row tap to the callback given at build time.
 */
#include "subscription/HallsOrderFormLayout.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/StyleUtil.h"

namespace ql {

ui::View::Ptr HallsOrderFormLayout::m_InitView(const std::vector<Row>& rows, double tableTop,
                                               const std::string& buttonTitle,
                                               std::function<void(int)> onRow) {
  onRow_ = std::move(onRow);
  const double W = ui::Screen::bounds().width(), H = ui::Screen::bounds().height() - 64;
  containerView = std::make_shared<ui::View>(ui::Rect{0, 0, W, H});
  containerView->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  for (const auto& r : rows) {
    cells.push_back(
        std::make_shared<FormRowCell>(r.caption, r.placeholder, r.editable, r.disclosure));
  }
  const double tableHeight = FormRowCell::kHeight * static_cast<double>(rows.size());
  tableView = std::make_shared<ui::TableView>(ui::Rect{0, tableTop, W, tableHeight});
  // shared_from_this needs the layout to be owned by a shared_ptr before this call; both screens
  // create it with make_shared.
  tableView->setDataSource(shared_from_this());
  tableView->setTableDelegate(shared_from_this());
  tableView->scrollEnabled = false;
  StyleUtil::setTableViewStyle(tableView);
  containerView->addSubview(tableView);

  confirmBtn = ui::Button::make({15, tableTop + tableHeight + kButtonGap, W - 30, 44});
  confirmBtn->setTitle(buttonTitle);
  ButtonStyleUtil::setStepBtnButtonStyle({confirmBtn, nullptr});
  containerView->addSubview(confirmBtn);

  picker.build(containerView);
  return containerView;
}

std::shared_ptr<ui::TableViewCell> HallsOrderFormLayout::cellForRow(ui::TableView&,
                                                                    ui::IndexPath ip) {
  // A row outside the built cells gets a blank cell instead of an out-of-range index.
  if (ip.row < 0 || ip.row >= static_cast<int>(cells.size())) {
    return std::make_shared<ui::TableViewCell>();
  }
  return cells[ip.row];
}

void HallsOrderFormLayout::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  // The row is deselected before the callback, so it never stays highlighted.
  table.deselectRow(ip, false);
  if (onRow_) onRow_(ip.row);
}

}  // namespace ql
