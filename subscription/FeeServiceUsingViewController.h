#pragma once
// The usage query "业务量查询": one of the last six months (from the loop's clock in the device's
// calendar) chosen in a two-column picker, then the account's school-home and check-in SMS counts
// and its family-call minutes for that month, the server's values in green. Main loop only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/Json.h"
#include "platform/ui/Picker.h"

namespace ql {

class FeeServiceUsingViewControllerLayout;
struct HttpError;

class FeeServiceUsingViewController : public BaseViewController,
                                      public ui::PickerViewDataSource,
                                      public ui::PickerViewDelegate {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "FeeServiceUsingViewController"; }

  void getMonth();
  void selectMonthCell();         // the month row
  void selectMonthValue();        // "确定"
  void cancelSelectMonthValue();  // "取消"
  void searchUsing();             // "查询"

  int numberOfComponents(ui::PickerView& picker) override;
  int numberOfRows(ui::PickerView& picker, int component) override;
  std::string titleForRow(ui::PickerView& picker, int row, int component) override;
  void didSelectRow(ui::PickerView& picker, int row, int component) override;

  const std::vector<std::string>& yearArray() const { return yearArray_; }
  const std::vector<std::string>& monthArray() const { return monthArray_; }
  const std::map<std::string, std::vector<std::string>>& monthDictionary() const {
    return monthDictionary_;
  }
  const std::string& yearString() const { return yearString_; }
  const std::string& monthString() const { return monthString_; }
  bool isLoading() const { return isLoading_; }
  const std::shared_ptr<FeeServiceUsingViewControllerLayout>& layout() const { return layout_; }

  static constexpr const char* kTitle = "业务量查询";
  static constexpr const char* kNoMonthText = "请选择查询月份";
  static constexpr const char* kQueryingText = "正在查询...";
  static constexpr const char* kFailedText = "查询异常，请重试";

 private:
  void showResult(bool ok, const std::optional<Json>& reply,
                  const std::optional<HttpError>& failure);
  std::shared_ptr<FeeServiceUsingViewControllerLayout> layout_;
  std::vector<std::string> yearArray_, monthArray_;
  std::map<std::string, std::vector<std::string>> monthDictionary_;
  bool isLoading_ = false;
  int year_ = 0, month_ = 0;
  std::string yearString_, monthString_;
};

}  // namespace ql
