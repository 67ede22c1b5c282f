/*
 * Builds the class list view and serves its table. m_InitView copies the classes into classes_,
 * which every table callback reads, and registers this object as data source and delegate.
 * cellForRow and heightForRow both size a row from nameHeight, so a cell's content fits its row.
 */
#include "subscription/ClassListControllerLayout.h"

#include "foundation/AppColor.h"
#include "foundation/StyleUtil.h"
#include "foundation/Validators.h"

namespace ql {

ui::View::Ptr ClassListControllerLayout::m_InitView(const Student& student,
                                                    const std::vector<Clazz>& classes) {
  classes_ = classes;
  const double W = ui::Screen::bounds().width(), H = ui::Screen::bounds().height() - 64;
  containerView = std::make_shared<ui::View>(ui::Rect{0, 0, W, H});
  containerView->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  schoolLabel = std::make_shared<ui::Label>(ui::Rect{15, 0, W - 30, 42});
  schoolLabel->font = ui::Font::system(14);
  schoolLabel->textColor = AppColor::sharedAppColor().colorWithString("#797979");
  schoolLabel->numberOfLines = 2;
  schoolLabel->setText(student.schoolName.value_or("") + "\n学校编号：" +
                       student.schoolId.value_or(""));
  containerView->addSubview(schoolLabel);
  tableView = std::make_shared<ui::TableView>(ui::Rect{0, 42, W, H - 42});
  // shared_from_this needs the layout to be owned by a shared_ptr already; the controller creates
  // it with make_shared before calling here.
  tableView->setDataSource(shared_from_this());
  tableView->setTableDelegate(shared_from_this());
  containerView->addSubview(tableView);
  return containerView;
}

double ClassListControllerLayout::nameHeight(const Clazz& clazz) {
  return StyleUtil::getTextSize(clazz.className.value_or(""), ui::Font::system(15),
                                ui::Screen::bounds().size)
      .height;
}

std::shared_ptr<ui::TableViewCell> ClassListControllerLayout::cellForRow(ui::TableView& table,
                                                                         ui::IndexPath ip) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::CellStyle::Default, "");
  // An out-of-range row gets a blank cell, and heightForRow gives such a row height 0.
  if (ip.row < 0 || ip.row >= static_cast<int>(classes_.size())) return cell;
  const Clazz& clazz = classes_[ip.row];
  const double W = table.width(), h = nameHeight(clazz);
  auto name = std::make_shared<ui::Label>(ui::Rect{15, 12, W - 100, h});
  name->font = ui::Font::system(15);
  name->setText(clazz.className.value_or(""));
  cell->contentView()->addSubview(name);
  // The code label spans W-85 to W-15, right where the name's W-100 width ends. On a 375-point
  // table the name takes 15 to 290 and the code 290 to 360.
  auto code = std::make_shared<ui::Label>(ui::Rect{W - 85, 12, 70, h});
  code->font = ui::Font::system(14);
  code->textColor = AppColor::sharedAppColor().colorWithString("#8e8e8e");
  if (Validators::isNotEmpty(clazz.classCode)) code->setText("编号" + *clazz.classCode);
  cell->contentView()->addSubview(code);
  // Only the last row draws a line, half a point tall at its bottom edge: a name 18 high gives a
  // row of 41 and a line at y 40.5.
  if (ip.row + 1 == static_cast<int>(classes_.size())) {
    StyleUtil::drawLine(cell->contentView(), {0, 12 + h + 11 - 0.5, W, 0.5});
  }
  return cell;
}

double ClassListControllerLayout::heightForRow(ui::TableView&, ui::IndexPath ip) {
  if (ip.row < 0 || ip.row >= static_cast<int>(classes_.size())) return 0;
  return 12 + nameHeight(classes_[ip.row]) + 11;
}

void ClassListControllerLayout::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  // Selection is undone at once, without animation; choosing a class does nothing else.
  table.deselectRow(ip, false);
}

}  // namespace ql
