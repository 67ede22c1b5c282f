/*
 * Builds and serves the region table. `m_InitView` keeps the regions, the id to tick and the
 * selection callback. It returns a container of the screen's width and height minus 64, with a
 * 32-high tip label above the table that fills the rest. The table rows come from the stored copy.
 * Out-of-range index paths get a plain empty cell and are never reported as a selection.
 */
#include "subscription/RegionSelectControllerLayout.h"

#include "foundation/AppColor.h"
#include "foundation/Validators.h"
#include "subscription/RegionTableViewCell.h"

namespace ql {

ui::View::Ptr RegionSelectControllerLayout::m_InitView(
    const std::vector<Region>& regions, const std::string& tip, std::string tickedId,
    std::function<void(const Region&)> onSelect) {
  regions_ = regions;
  // A blank id is stored as "", and `cellForRow` then ticks no row.
  tickedId_ = Validators::isEmpty(tickedId) ? "" : std::move(tickedId);
  onSelect_ = std::move(onSelect);
  const double W = ui::Screen::bounds().width(), H = ui::Screen::bounds().height() - 64;
  containerView = std::make_shared<ui::View>(ui::Rect{0, 0, W, H});
  tipLabel = std::make_shared<ui::Label>(ui::Rect{15, 0, W, 32});
  tipLabel->font = ui::Font::system(12);
  tipLabel->textColor = AppColor::sharedAppColor().colorWithString("#8e8e8e");
  tipLabel->setText(tip);
  containerView->addSubview(tipLabel);
  tableView = std::make_shared<ui::TableView>(ui::Rect{0, 32, W, H - 32});
  // `shared_from_this` requires this layout to be owned by a shared_ptr before this call.
  tableView->setDataSource(shared_from_this());
  tableView->setTableDelegate(shared_from_this());
  containerView->addSubview(tableView);
  return containerView;
}

std::shared_ptr<ui::TableViewCell> RegionSelectControllerLayout::cellForRow(ui::TableView& table,
                                                                            ui::IndexPath ip) {
  if (ip.row < 0 || ip.row >= static_cast<int>(regions_.size())) {
    return std::make_shared<ui::TableViewCell>();
  }
  const Region& r = regions_[ip.row];
  // An absent `regionId` never equals the ticked id, so such a row is never ticked.
  const bool ticked = !tickedId_.empty() && r.regionId == tickedId_;
  // Only the last row gets the bottom line.
  const bool last = ip.row + 1 == static_cast<int>(regions_.size());
  return std::make_shared<RegionTableViewCell>(r, ticked, last, table.width());
}

double RegionSelectControllerLayout::heightForRow(ui::TableView&, ui::IndexPath) {
  return RegionTableViewCell::kHeight;
}

void RegionSelectControllerLayout::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  if (ip.row >= 0 && ip.row < static_cast<int>(regions_.size()) && onSelect_) {
    onSelect_(regions_[ip.row]);
  }
  // Deselects in every case, so no row stays highlighted, even for an out-of-range path.
  table.deselectRow(ip, false);
}

}  // namespace ql
