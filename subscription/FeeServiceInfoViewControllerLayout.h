#pragma once
// The views of the tariff list: the tip, the one-row category table (served here), the package
// table (built by ServiceTableViewLayout) and the category picker with its bar.
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "subscription/PickerBar.h"

namespace ql {

class FeeServiceInfoViewController;
class ServiceTableViewLayout;

class FeeServiceInfoViewControllerLayout
    : public ui::TableViewDataSource,
      public ui::TableViewDelegate,
      public std::enable_shared_from_this<FeeServiceInfoViewControllerLayout> {
 public:
  // Builds every view, wires it to the screen and returns the container.
  ui::View::Ptr setFeeServiceInfoView(
      const std::shared_ptr<FeeServiceInfoViewController>& controller,
      const std::shared_ptr<ServiceTableViewLayout>& serviceTableViewLayout);

  int numberOfRows(ui::TableView&, int) override { return 1; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
  void didSelectRow(ui::TableView& table, ui::IndexPath ip) override;

  ui::View::Ptr containerView;
  std::shared_ptr<ui::Label> tipLabel;
  std::shared_ptr<ui::TableView> serviceTypeTable;
  std::shared_ptr<ui::TableViewCell> serviceTypeCell;
  std::shared_ptr<ui::TextField> serviceTypeText;
  std::shared_ptr<ui::TableView> serviceTable;
  PickerBar typePicker;  // the category picker and its bar

  static constexpr const char* kTip =
      "备注：套餐中青萝学基础功能包含：家校互动＋平安签到＋亲情通话服务功能";
  static constexpr double kRowHeight = 44;

 private:
  std::weak_ptr<FeeServiceInfoViewController> controller_;
};

}  // namespace ql
