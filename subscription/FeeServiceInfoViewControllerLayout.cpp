/*
 * Builds the tariff list's view tree in one call, from top to bottom: a two-line tip, a one-row
 * category table that this object serves itself, the package table made by the given
 * ServiceTableViewLayout, and the picker bar wired to the screen's cancel and confirm. Only a weak
 * reference to the screen is kept, so a tap on the category row reaches selectServiceTypeCell only
 * while the screen still exists.
 */
#include "subscription/FeeServiceInfoViewControllerLayout.h"

#include "foundation/AppColor.h"
#include "foundation/StyleUtil.h"
#include "subscription/FeeServiceInfoViewController.h"
#include "subscription/FormRowCell.h"
#include "subscription/ServiceTableViewLayout.h"

namespace ql {

ui::View::Ptr FeeServiceInfoViewControllerLayout::setFeeServiceInfoView(
    const std::shared_ptr<FeeServiceInfoViewController>& controller,
    const std::shared_ptr<ServiceTableViewLayout>& serviceTableViewLayout) {
  controller_ = controller;
  // The container is the full screen width and the screen height less 64.
  const double W = ui::Screen::bounds().width(), H = ui::Screen::bounds().height() - 64;
  containerView = std::make_shared<ui::View>(ui::Rect{0, 0, W, H});
  containerView->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));

  tipLabel = std::make_shared<ui::Label>(ui::Rect{10, 0, W - 20, 42});
  tipLabel->font = ui::Font::system(12);
  tipLabel->textColor = AppColor::sharedAppColor().colorWithString("#8e8e8e");
  tipLabel->numberOfLines = 2;
  tipLabel->setText(kTip);
  containerView->addSubview(tipLabel);

  // The tip takes 0 to 42, the category row 42 to 86, and the package list starts 36 lower, at
  // 122, filling the rest of H.
  const double typeTop = 42;
  auto row = std::make_shared<FormRowCell>("业务类别", "选择业务", false, true, 165);
  serviceTypeCell = row;
  serviceTypeText = row->field;
  serviceTypeTable = std::make_shared<ui::TableView>(ui::Rect{0, typeTop, W, kRowHeight});
  // shared_from_this needs this layout to be owned by a shared_ptr, which viewDidLoad's
  // make_shared ensures.
  serviceTypeTable->setDataSource(shared_from_this());
  serviceTypeTable->setTableDelegate(shared_from_this());
  serviceTypeTable->scrollEnabled = false;
  serviceTypeTable->separatorStyle = ui::TableView::SeparatorStyle::None;
  StyleUtil::setTableViewStyle(serviceTypeTable);
  containerView->addSubview(serviceTypeTable);
  // Hairlines mark the row's top and bottom. The lower line sits at 85.5, so it stays inside the
  // 44-point row.
  StyleUtil::drawLine(containerView, {0, typeTop, W, 0.5});
  StyleUtil::drawLine(containerView, {0, typeTop + kRowHeight - 0.5, W, 0.5});

  const double listTop = typeTop + kRowHeight + 36;
  serviceTable =
      serviceTableViewLayout->createTableWithFrame(controller, {0, listTop, W, H - listTop});
  containerView->addSubview(serviceTable);
  StyleUtil::drawLine(containerView, {0, listTop, W, 0.5});

  // The picker is built last and added to the container after both tables. The layout and screen
  // are wired before the container is returned.
  typePicker.build(containerView);
  typePicker.wire(controller, &FeeServiceInfoViewController::cancelSelectTypeValue,
                  &FeeServiceInfoViewController::selectTypeValue);
  return containerView;
}

std::shared_ptr<ui::TableViewCell> FeeServiceInfoViewControllerLayout::cellForRow(ui::TableView&,
                                                                                  ui::IndexPath) {
  // The table has a single row, so the same prebuilt cell serves every request.
  return serviceTypeCell;
}

void FeeServiceInfoViewControllerLayout::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  // The row is deselected at once so it does not stay highlighted. The screen is reached through
  // the weak reference and skipped if it is gone.
  table.deselectRow(ip, false);
  if (auto controller = controller_.lock()) controller->selectServiceTypeCell();
}

}  // namespace ql
