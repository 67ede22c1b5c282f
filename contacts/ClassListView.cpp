/*
 * Shows a plain table with one centred row per entry of classArray. Each row keeps its class id as
 * its accessibilityValue, so a tap can read the id back from the cell and push a ClassQRCodeView
 * for that class. The screen is its own data source and delegate.
 */
#include "contacts/ClassListView.h"

#include "foundation/AppColor.h"
#include "foundation/StyleUtil.h"
#include "media/ClassQRCodeView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace ql {

void ClassListView::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("选择班级");
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  const auto bounds = ui::Screen::bounds();
  const ui::Rect full{0, 0, bounds.width(), bounds.height()};
  // A plain full-screen view is placed beneath the table.
  view()->addSubview(std::make_shared<ui::View>(full));
  classTableView_ = std::make_shared<ui::TableView>(full, ui::TableView::Style::Plain);
  classTableView_->separatorStyle = ui::TableView::SeparatorStyle::None;
  classTableView_->setDataSource(self<ClassListView>());
  classTableView_->setTableDelegate(self<ClassListView>());
  view()->addSubview(classTableView_);
  classTableView_->reloadData();
}

int ClassListView::numberOfRows(ui::TableView&, int) { return static_cast<int>(classArray.size()); }

std::shared_ptr<ui::TableViewCell> ClassListView::cellForRow(ui::TableView&, ui::IndexPath ip) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::CellStyle::Default);
  // A row outside the list gets an empty cell rather than indexing past the vector.
  if (ip.row < 0 || ip.row >= static_cast<int>(classArray.size())) return cell;
  const Clazz& clazz = classArray[ip.row];
  auto label = cell->textLabel();
  label->setText(clazz.className.value_or(""));
  label->alignment = ui::TextAlignment::Center;
  label->font = ui::Font::system(15);
  label->textColor = AppColor::sharedAppColor().colorWithString("#000000");
  cell->accessibilityValue = clazz.classId.value_or("");
  // A half-point separator along the bottom edge of the 44-point row.
  StyleUtil::drawLine(cell, {0, 43.5, ui::Screen::bounds().width(), 0.5});
  return cell;
}

void ClassListView::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  // The row is deselected at once, so after returning from the QR page no row shows as selected.
  table.deselectRow(ip, false);
  auto cell = table.cellForRow(ip);
  auto nav = navigationController();
  // If there is no cell or no navigation controller, the tap does nothing.
  if (!cell || !nav) return;
  auto qrCode = std::make_shared<ClassQRCodeView>();
  qrCode->classId = cell->accessibilityValue;
  // The QR page takes the class name from the label, so it gets the same text the row showed.
  qrCode->className = cell->textLabel()->text;
  nav->push(qrCode, true);
}

}  // namespace ql
