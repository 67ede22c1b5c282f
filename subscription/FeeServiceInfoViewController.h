#pragma once
// The tariff list "套餐资费查询": the packages the opener fetched, with their order numbers and
// prices, filtered by a category chosen in a picker (the distinct first three characters of the
// names). Opened with a `student` and a `preViewController` it is the order form's package picker:
// a tapped package goes into the record and the screen returns to the form. It sends no request.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/ui/Picker.h"
#include "subscription/Service.h"
#include "subscription/Student.h"
#include "subscription/StudentReceiver.h"

namespace ql {

class FeeServiceInfoViewControllerLayout;
class ServiceTableViewLayout;

class FeeServiceInfoViewController : public BaseViewController,
                                     public ui::PickerViewDataSource,
                                     public ui::PickerViewDelegate {
 public:
  // Set by the opener before the push.
  std::vector<Service> serviceList;
  std::shared_ptr<Student> student;                  // only in the picker use
  std::weak_ptr<StudentReceiver> preViewController;  // only in the picker use; a screen

  void viewDidLoad() override;
  std::string screenName() const override { return "FeeServiceInfoViewController"; }

  // The category row, and the picker bar's "取消" and "确定".
  void selectServiceTypeCell();
  void cancelSelectTypeValue();
  void selectTypeValue();
  // A tapped package (none when the row had none).
  void selectServiceCell(const std::optional<Service>& service);

  int numberOfRows(ui::PickerView&, int component) override;
  std::string titleForRow(ui::PickerView&, int row, int component) override;
  void didSelectRow(ui::PickerView&, int row, int component) override;

  // The category of a package: the first three characters of its name (the whole of a shorter
  // one), never splitting a character.
  static std::string categoryOf(const Service& service);

  const std::vector<std::string>& categories() const { return categories_; }
  const std::optional<std::string>& pendingCategory() const { return pendingCategory_; }
  const std::shared_ptr<FeeServiceInfoViewControllerLayout>& layout() const { return layout_; }
  const std::shared_ptr<ServiceTableViewLayout>& serviceTableLayout() const {
    return serviceTableLayout_;
  }

  static constexpr const char* kTitle = "套餐资费查询";
  static constexpr const char* kAll = "全部";

 private:
  std::vector<std::string> categories_;
  std::optional<std::string> pendingCategory_;
  std::shared_ptr<FeeServiceInfoViewControllerLayout> layout_;
  std::shared_ptr<ServiceTableViewLayout> serviceTableLayout_;
};

}  // namespace ql
