/*
 * Fills a five-row form from the order: package, region and school are read-only text, the class
 * comes from a picker over the order's classList, and the name is typed. Confirming a class stores
 * its id; "确认激活" checks name and class, marks the screen loading and sends the activation through
 * HallsOrderTask. The reply lands in finished, which either alerts the failure or clears the form
 * and lets the alert's button close the flow.
 */
#include "subscription/HallsOrderStep3ViewController.h"

#include "foundation/AppColor.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/Toast.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "subscription/HallsOrderFormLayout.h"
#include "subscription/HallsOrderTask.h"

namespace ql {
namespace {

// Anything memberText finds nothing for becomes an empty string.
std::string textOf(const Json& object, const char* key) {
  return StringUtils::memberText(object, key).value_or("");
}

// An untitled alert with a single "确定" button; onClick runs on the tap when it is set.
void showAlert(const std::string& message, std::function<void(int)> onClick = {}) {
  auto alert = ui::AlertView::make("", message, nullptr, "确定");
  alert->onClick = std::move(onClick);
  alert->show();
}

}  // namespace

void HallsOrderStep3ViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(kTitle);
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  // A non-object order becomes an empty object so member lookups and classes() always see an
  // object.
  if (!order.is_object()) order = Json::object();
  layout_ = std::make_shared<HallsOrderFormLayout>();
  std::weak_ptr<HallsOrderStep3ViewController> weak = self<HallsOrderStep3ViewController>();
  // Package, region and school have no placeholder and fields closed to touches; only the name is
  // editable.
  auto container = layout_->m_InitView({{"套餐", ""},
                                        {"地区", ""},
                                        {"学校", ""},
                                        {"班级", "请选择班级", false, true},
                                        {"学生姓名", "请输入姓名", true, false}},
                                       16, "确认激活", [weak](int row) {
                                         if (auto s = weak.lock()) s->didSelectFormRow(row);
                                       });
  layout_->cells[kPackageRow]->field->setText(textOf(order, "serviceName"));
  layout_->cells[kRegionRow]->field->setText(textOf(order, "regionName"));
  layout_->cells[kSchoolRow]->field->setText(textOf(order, "schoolName"));
  nameField()->setDelegate(self<HallsOrderStep3ViewController>());
  layout_->confirmBtn->addTarget<HallsOrderStep3ViewController>(
      self<HallsOrderStep3ViewController>(), ui::ControlEvent::TouchUpInside,
      [](HallsOrderStep3ViewController& s, ui::Control&) { s.confirmActivation(); });
  layout_->picker.wire(self<HallsOrderStep3ViewController>(),
                       &HallsOrderStep3ViewController::cancelPicker,
                       &HallsOrderStep3ViewController::confirmPicker);
  layout_->picker.picker->setDataSource(self<HallsOrderStep3ViewController>());
  layout_->picker.picker->setPickerDelegate(self<HallsOrderStep3ViewController>());
  view()->addSubview(container);
}

std::shared_ptr<ui::TextField> HallsOrderStep3ViewController::classField() const {
  return layout_->cells[kClassRow]->field;
}

std::shared_ptr<ui::TextField> HallsOrderStep3ViewController::nameField() const {
  return layout_->cells[kNameRow]->field;
}

std::vector<Json> HallsOrderStep3ViewController::classes() const {
  std::vector<Json> out;
  auto list = order.find("classList");
  if (list == order.end() || !list->is_array()) return out;
  // Non-object entries are dropped; picker rows, titles and confirmation all index this filtered
  // list, so they agree.
  for (const auto& c : *list) {
    if (c.is_object()) out.push_back(c);
  }
  return out;
}

void HallsOrderStep3ViewController::didSelectFormRow(int row) {
  // Only the class row opens the picker, reloaded each time; any other row closes it.
  if (row == kClassRow) layout_->picker.picker->reloadAllComponents();
  layout_->picker.show(row == kClassRow);
  if (row != kNameRow) nameField()->resignFirstResponder();
}

void HallsOrderStep3ViewController::cancelPicker() { layout_->picker.show(false); }

void HallsOrderStep3ViewController::confirmPicker() {
  // The picker closes even when there is no class to take.
  layout_->picker.show(false);
  const auto list = classes();
  const int row = layout_->picker.picker->selectedRow(0);
  // A picker without classes takes none.
  if (row < 0 || row >= static_cast<int>(list.size())) return;
  classField()->setText(textOf(list[row], "name"));
  // The id, not the shown name, is what the activation sends.
  selectedClassId_ = textOf(list[row], "id");
}

void HallsOrderStep3ViewController::confirmActivation() {
  // The name is checked before the class, so a form missing both reports the name.
  if (nameField()->text().empty()) {
    Toast::makeText(kNoNameText);
    return;
  }
  // An empty id counts as none, and success resets the id to empty, so the next activation needs a
  // new class.
  if (!selectedClassId_ || selectedClassId_->empty()) {
    Toast::makeText(kNoClassText);
    return;
  }
  // A tap while a request is out is ignored.
  if (isLoading_) return;
  isLoading_ = true;
  LoadingView::show(kSubmittingText);
  // The task signs only the guest id and the phone: "securyKey" is a checksum the server expects,
  // not an authentication, and class, name and package travel unsigned as the server reads them.
  std::weak_ptr<HallsOrderStep3ViewController> weak = self<HallsOrderStep3ViewController>();
  std::make_shared<HallsOrderTask>()->addExHallsOrder(phone, selectedClassId_, nameField()->text(),
                                                      StringUtils::memberText(order, "serviceId"),
                                                      [weak](bool ok, std::optional<Json> reply) {
                                                        if (auto s = weak.lock()) {
                                                          s->finished(ok, reply);
                                                        } else {
                                                          LoadingView::dismiss();
                                                        }
                                                      });
}

void HallsOrderStep3ViewController::finished(bool ok, const std::optional<Json>& reply) {
  isLoading_ = false;
  LoadingView::dismiss();
  // On failure the alert shows the reply's message or kFailedText, and the form keeps what was
  // entered.
  if (!ServerReply::accepted(ok, reply)) {
    showAlert(ServerReply::messageOr(reply, kFailedText));
    return;
  }
  nameField()->setText("");
  classField()->setText("");
  selectedClassId_ = "";
  nameField()->resignFirstResponder();
  std::weak_ptr<HallsOrderStep3ViewController> weak = self<HallsOrderStep3ViewController>();
  // The button closes the flow only if the screen still exists.
  showAlert(ServerReply::messageOf(reply).value_or(""), [weak](int) {
    if (auto s = weak.lock()) s->closeFlow();
  });
}

// Closes only the stack that presented the subscription flow, never the app's own beneath it.
void HallsOrderStep3ViewController::closeFlow() {
  auto nav = navigationController();
  // With no presenting controller nothing closes.
  if (nav && nav->presentingViewController()) nav->dismiss(true);
}

int HallsOrderStep3ViewController::numberOfRows(ui::PickerView&, int) {
  return static_cast<int>(classes().size());
}

std::string HallsOrderStep3ViewController::titleForRow(ui::PickerView&, int row, int) {
  const auto list = classes();
  return row >= 0 && row < static_cast<int>(list.size()) ? textOf(list[row], "name") : "";
}

// Starting to edit the name hides the class picker.
void HallsOrderStep3ViewController::textFieldDidBeginEditing(ui::TextField&) {
  layout_->picker.show(false);
}

bool HallsOrderStep3ViewController::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

}  // namespace ql
