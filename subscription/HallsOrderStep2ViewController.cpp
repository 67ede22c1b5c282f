/*
 * Shows the order list in a one-column picker behind the single package row. Confirming copies the
 * selected order into selectedOrder_ and puts its service name in the row's field; "下一步" then
 * hands that copy and the phone to the fill-in screen. The picker's rows, titles and confirmation
 * all index the same orderList.
 */
#include "subscription/HallsOrderStep2ViewController.h"

#include "foundation/AppColor.h"
#include "foundation/StringUtils.h"
#include "foundation/Toast.h"
#include "platform/ui/NavigationController.h"
#include "subscription/HallsOrderFormLayout.h"
#include "subscription/HallsOrderStep3ViewController.h"

namespace ql {

void HallsOrderStep2ViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(kTitle);
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  // A non-array list becomes empty so that size and indexing below stay valid.
  if (!orderList.is_array()) orderList = Json::array();
  layout_ = std::make_shared<HallsOrderFormLayout>();
  // Callbacks kept by the layout hold the screen weakly, because the screen owns the layout and a
  // strong capture would keep both alive.
  std::weak_ptr<HallsOrderStep2ViewController> weak = self<HallsOrderStep2ViewController>();
  auto container =
      layout_->m_InitView({{"套餐", "请选择套餐", false, true}}, 56, "下一步", [weak](int) {
        if (auto s = weak.lock()) s->showPicker();
      });
  const double W = container->width();
  notice_ = std::make_shared<ui::Label>(ui::Rect{15, 10, W - 30, 36});
  notice_->font = ui::Font::system(12);
  notice_->textColor = AppColor::sharedAppColor().colorWithString("#8e8e8e");
  notice_->numberOfLines = 2;
  notice_->setText("尊敬的" + phone + "用户您好！您已开通了多个套餐，请先选择一个进行激活。");
  container->addSubview(notice_);
  layout_->confirmBtn->addTarget<HallsOrderStep2ViewController>(
      self<HallsOrderStep2ViewController>(), ui::ControlEvent::TouchUpInside,
      [](HallsOrderStep2ViewController& s, ui::Control&) { s.nextStep(); });
  layout_->picker.wire(self<HallsOrderStep2ViewController>(),
                       &HallsOrderStep2ViewController::cancelPicker,
                       &HallsOrderStep2ViewController::confirmPicker);
  layout_->picker.picker->setDataSource(self<HallsOrderStep2ViewController>());
  layout_->picker.picker->setPickerDelegate(self<HallsOrderStep2ViewController>());
  view()->addSubview(container);
}

void HallsOrderStep2ViewController::showPicker() {
  // Reloading on every opening picks up an orderList set or changed after loading.
  layout_->picker.picker->reloadAllComponents();
  layout_->picker.show(true);
}

void HallsOrderStep2ViewController::cancelPicker() { layout_->picker.show(false); }

void HallsOrderStep2ViewController::confirmPicker() {
  const int row = layout_->picker.picker->selectedRow(0);
  // An empty picker confirms nothing.
  if (row < 0 || row >= static_cast<int>(orderList.size())) return;
  layout_->picker.show(false);
  // The first row counts as chosen without a turn, since it is selected by default.
  selectedOrder_ = orderList[row];
  layout_->cells[0]->field->setText(
      StringUtils::memberText(*selectedOrder_, "serviceName").value_or(""));
}

void HallsOrderStep2ViewController::nextStep() {
  if (!selectedOrder_) {
    Toast::makeText(kNoOrderText);
    return;
  }
  auto next = std::make_shared<HallsOrderStep3ViewController>();
  next->phone = phone;
  next->order = *selectedOrder_;
  // Without a navigation controller the tap goes no further.
  if (auto nav = navigationController()) nav->push(next, true);
}

int HallsOrderStep2ViewController::numberOfRows(ui::PickerView&, int) {
  return static_cast<int>(orderList.size());
}

std::string HallsOrderStep2ViewController::titleForRow(ui::PickerView&, int row, int) {
  if (row < 0 || row >= static_cast<int>(orderList.size())) return "";
  return StringUtils::memberText(orderList[row], "serviceName").value_or("");
}

}  // namespace ql
