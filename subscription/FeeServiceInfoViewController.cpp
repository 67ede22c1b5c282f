/*
 * Builds the tariff list from the packages the opener put in serviceList. viewDidLoad derives the
 * categories, hands the full list to a ServiceTableViewLayout and builds the views through
 * FeeServiceInfoViewControllerLayout. The category row opens a picker, and this screen is that
 * picker's data source and delegate. Turning the picker only records pendingCategory_; "确定"
 * applies it as a filter on the table, while "取消" just hides the picker. In the picker use, a
 * tapped package is written into student, handed to preViewController, and the navigation pops
 * back to that screen.
 */
#include "subscription/FeeServiceInfoViewController.h"

#include <algorithm>

#include "foundation/AppColor.h"
#include "foundation/Toast.h"
#include "foundation/Utf16.h"
#include "platform/ui/NavigationController.h"
#include "subscription/FeeServiceInfoViewControllerLayout.h"
#include "subscription/ServiceTableViewLayout.h"

namespace ql {

std::string FeeServiceInfoViewController::categoryOf(const Service& service) {
  // Utf16::prefix counts UTF-16 units and drops a surrogate pair that straddles the cut. "AB😀C"
  // gives "AB", because the emoji would need units three and four. "A😀B" gives "A😀", which is
  // exactly three units.
  return Utf16::prefix(service.serviceName.value_or(""), 3);
}

void FeeServiceInfoViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(kTitle);
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  // The table layout starts with the whole list, so every package shows before any filter is
  // chosen.
  serviceTableLayout_ = std::make_shared<ServiceTableViewLayout>(serviceList);
  // "全部" is always row 0. Other categories follow in order of first appearance, and the linear
  // find skips duplicates. The three names 青萝学基础包, 青萝学亲情包 and 家校通套餐 give {"全部", "青萝学", "家校通"}.
  categories_ = {kAll};
  for (const auto& s : serviceList) {
    const std::string category = categoryOf(s);
    if (std::find(categories_.begin(), categories_.end(), category) == categories_.end()) {
      categories_.push_back(category);
    }
  }
  layout_ = std::make_shared<FeeServiceInfoViewControllerLayout>();
  view()->addSubview(
      layout_->setFeeServiceInfoView(self<FeeServiceInfoViewController>(), serviceTableLayout_));
}

void FeeServiceInfoViewController::selectServiceTypeCell() {
  auto& picker = layout_->typePicker;
  // Source and delegate are set before the reload, so the picker always lists categories_.
  picker.picker->setDataSource(self<FeeServiceInfoViewController>());
  picker.picker->setPickerDelegate(self<FeeServiceInfoViewController>());
  picker.picker->reloadAllComponents();
  picker.show(true);
}

void FeeServiceInfoViewController::cancelSelectTypeValue() { layout_->typePicker.show(false); }

void FeeServiceInfoViewController::selectTypeValue() {
  layout_->typePicker.show(false);
  // With no turn yet, the field gets "" and its placeholder stays visible.
  layout_->serviceTypeText->setText(pendingCategory_.value_or(""));
  std::vector<Service> rows;
  // With no turn yet, or with "全部" chosen, the table shows the unfiltered list.
  if (!pendingCategory_ || *pendingCategory_ == kAll) {
    rows = serviceList;
  } else {
    for (const auto& s : serviceList) {
      if (categoryOf(s) == *pendingCategory_) rows.push_back(s);
    }
  }
  // Only the table's rows are replaced. serviceList stays whole, so each later filter starts again
  // from every package.
  serviceTableLayout_->dataSource = std::move(rows);
  layout_->serviceTable->reloadData();
}

void FeeServiceInfoViewController::selectServiceCell(const std::optional<Service>& service) {
  // Without a student this is the query use, and a tap neither toasts nor navigates.
  if (!student) return;
  if (!service) {
    Toast::makeText("请选择套餐");
    return;
  }
  // The shared Student is changed in place, so the opener receives the very record it passed in.
  student->serviceCode = service->serviceCode;
  student->serviceName = service->serviceName;
  auto opener = preViewController.lock();
  // If the opener is gone, the record is still filled but the screen does not return.
  if (!opener) return;
  opener->setStudent(student);
  // StudentReceiver is not itself a view controller, so the cast is needed to pop to it.
  auto screen = std::dynamic_pointer_cast<ui::ViewController>(opener);
  if (auto nav = navigationController(); nav && screen) nav->popTo(screen, true);
}

int FeeServiceInfoViewController::numberOfRows(ui::PickerView&, int) {
  return static_cast<int>(categories_.size());
}

std::string FeeServiceInfoViewController::titleForRow(ui::PickerView&, int row, int) {
  // A row outside categories_ shows as an empty title.
  return row >= 0 && row < static_cast<int>(categories_.size()) ? categories_[row] : "";
}

void FeeServiceInfoViewController::didSelectRow(ui::PickerView&, int row, int) {
  // Only records the choice. It takes effect on "确定" and stays recorded through "取消" until the
  // next turn.
  if (row >= 0 && row < static_cast<int>(categories_.size())) pendingCategory_ = categories_[row];
}

}  // namespace ql
