/*
 * Shows a teacher's classes as a list of centred names and, on a tap, opens the chosen class's
 * album. The controller is its table's data source and delegate and reads classArray for both the
 * row count and each row's text, so the array has to be filled before the table loads. A tap plays
 * a pop animation on the cell and pushes the album screen only when that animation completes.
 */
#include "album/ClassChooseViewController.h"

#include "album/ClassAlbumRootController.h"
#include "foundation/AppColor.h"
#include "foundation/StyleUtil.h"
#include "foundation/Toast.h"
#include "platform/ui/NavigationController.h"

namespace ql {

void ClassChooseViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("选择班级");
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  tableView = std::make_shared<ui::TableView>(view()->bounds());
  // The table's own separators are off because each cell draws its own bottom line.
  tableView->separatorStyle = ui::TableView::SeparatorStyle::None;
  tableView->setDataSource(self<ClassChooseViewController>());
  tableView->setTableDelegate(self<ClassChooseViewController>());
  view()->addSubview(tableView);
}

int ClassChooseViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(classArray.size());
}

std::shared_ptr<ui::TableViewCell> ClassChooseViewController::cellForRow(ui::TableView&,
                                                                         ui::IndexPath ip) {
  // at() throws for a row past the end, so the array must not shrink between numberOfRows and this
  // call.
  const auto& clazz = classArray.at(static_cast<size_t>(ip.row));
  auto cell = std::make_shared<ui::TableViewCell>();
  cell->selectionStyle = ui::SelectionStyle::None;
  const double W = ui::Screen::bounds().width();
  cell->setFrame({0, 0, W, kRowHeight});
  auto name = std::make_shared<ui::Label>(ui::Rect{0, 0, W, kRowHeight});
  name->text = clazz.className.value_or("");
  name->font = ui::Font::system(15);
  name->textColor = AppColor::sharedAppColor().colorWithString("#000000");
  name->alignment = ui::TextAlignment::Center;
  cell->contentView()->addSubview(name);
  // A half-point line on the cell's bottom edge takes the place of the separator that viewDidLoad
  // turns off.
  StyleUtil::drawLine(cell->contentView(), {0, kRowHeight - 0.5, W, 0.5});
  cell->setTag(static_cast<int>(ip.row));
  return cell;
}

void ClassChooseViewController::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  auto cell = table.cellForRow(ip);
  // The animation needs the visible cell, so a row that has no cell, or that lies beyond the
  // array, does nothing.
  if (!cell || static_cast<size_t>(ip.row) >= classArray.size()) return;
  // This copy lets the completion keep the class even if classArray changes before the animation
  // ends.
  const Clazz clazz = classArray[static_cast<size_t>(ip.row)];
  // The controller is held weakly, so a screen closed during the animation is not kept alive and
  // the completion then does nothing.
  std::weak_ptr<ClassChooseViewController> weak = self<ClassChooseViewController>();
  PopUtils::sharePopUtils().addPopAnimation1(cell, [weak, clazz](const ui::SpringAnimation&, bool) {
    auto me = weak.lock();
    if (!me || !me->navigationController()) return;
    auto album = std::make_shared<ClassAlbumRootController>();
    album->classId = clazz.classId.value_or("");
    album->className = clazz.className.value_or("");
    me->navigationController()->push(album, true);
  });
}

}  // namespace ql
