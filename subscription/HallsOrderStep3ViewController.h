#pragma once
// The fill-in screen "填写信息" of the business-hall path: the order's package, region and school,
// the class picked from the order's classes and the typed student name; "确认激活" activates the
// order as the guest. On success the alert's button closes the whole subscription flow that the
// login screen presented. An order stays the JSON object the server sent. Main loop only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/Json.h"
#include "platform/ui/Picker.h"
#include "platform/ui/TextInput.h"

namespace ql {

class HallsOrderFormLayout;

class HallsOrderStep3ViewController : public BaseViewController,
                                      public ui::PickerViewDataSource,
                                      public ui::PickerViewDelegate,
                                      public ui::TextFieldDelegate {
 public:
  // Set by the opener before the push.
  std::string phone;
  Json order = Json::object();

  void viewDidLoad() override;
  std::string screenName() const override { return "HallsOrderStep3ViewController"; }

  void didSelectFormRow(int row);
  void cancelPicker();
  void confirmPicker();
  void confirmActivation();  // "确认激活"

  int numberOfRows(ui::PickerView&, int component) override;
  std::string titleForRow(ui::PickerView&, int row, int component) override;
  void textFieldDidBeginEditing(ui::TextField&) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

  // The order's classes that are objects, in order.
  std::vector<Json> classes() const;
  const std::optional<std::string>& selectedClassId() const { return selectedClassId_; }
  bool isLoading() const { return isLoading_; }
  const std::shared_ptr<HallsOrderFormLayout>& layout() const { return layout_; }
  std::shared_ptr<ui::TextField> classField() const;
  std::shared_ptr<ui::TextField> nameField() const;

  enum Row { kPackageRow, kRegionRow, kSchoolRow, kClassRow, kNameRow };
  static constexpr const char* kTitle = "填写信息";
  static constexpr const char* kSubmittingText = "提交中...";
  static constexpr const char* kNoNameText = "请输入学生姓名";
  static constexpr const char* kNoClassText = "请选择班级";
  static constexpr const char* kFailedText = "网络异常，请重试";

 private:
  void finished(bool ok, const std::optional<Json>& reply);
  void closeFlow();
  std::optional<std::string> selectedClassId_;
  bool isLoading_ = false;
  std::shared_ptr<HallsOrderFormLayout> layout_;
};

}  // namespace ql
