#pragma once
// The package choice "选择套餐" of the business-hall path, for a phone with several hall orders:
// the parent picks one order in a picker and goes on to the fill-in screen with it. An order
// stays the JSON object the server sent.
#include <memory>
#include <optional>
#include <string>

#include "foundation/BaseViewController.h"
#include "platform/Json.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picker.h"

namespace ql {

class HallsOrderFormLayout;

class HallsOrderStep2ViewController : public BaseViewController,
                                      public ui::PickerViewDataSource,
                                      public ui::PickerViewDelegate {
 public:
  // Set by the opener before the push.
  std::string phone;
  Json orderList = Json::array();

  void viewDidLoad() override;
  std::string screenName() const override { return "HallsOrderStep2ViewController"; }

  void showPicker();  // the package row
  void cancelPicker();
  void confirmPicker();
  void nextStep();  // "下一步"

  int numberOfRows(ui::PickerView&, int component) override;
  std::string titleForRow(ui::PickerView&, int row, int component) override;

  const std::optional<Json>& selectedOrder() const { return selectedOrder_; }
  const std::shared_ptr<HallsOrderFormLayout>& layout() const { return layout_; }
  std::shared_ptr<ui::Label> noticeLabel() const { return notice_; }

  static constexpr const char* kTitle = "选择套餐";
  static constexpr const char* kNoOrderText = "请选择套餐";

 private:
  std::optional<Json> selectedOrder_;
  std::shared_ptr<HallsOrderFormLayout> layout_;
  std::shared_ptr<ui::Label> notice_;
};

}  // namespace ql
