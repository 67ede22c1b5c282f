#pragma once
// The points record "积分查询": the user's total, and for a chosen year and month the changes of
// points with reason, time and signed amount (or "没有积分记录"). Year and month are chosen in two
// pickers under one bar; a confirmed change asks the server again. The rows live in memory only.
// Main loop only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/Json.h"
#include "platform/ui/Picker.h"
#include "platform/ui/TableView.h"
#include "store/IntegralItem.h"
#include "store/LoginedUser.h"

namespace ql {

class IntegralViewControllerLayout;

class IntegralViewController : public BaseViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::PickerViewDataSource,
                               public ui::PickerViewDelegate {
 public:
  void viewDidLoad() override;
  std::string screenName() const override { return "IntegralViewController"; }

  void getUserIntegral(const std::string& year, const std::string& month);
  void handerYearTap();
  void handerMonthTap();
  void setSelectedValue();  // "确定"
  void cancelSelect();      // "取消"
  void setYear();
  void setMonth();

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath ip) override;
  int numberOfRows(ui::PickerView& picker, int component) override;
  std::string titleForRow(ui::PickerView& picker, int row, int component) override;
  void didSelectRow(ui::PickerView& picker, int row, int component) override;

  // 2015 through the later of 2020 and the current year.
  static std::vector<std::string> yearsUntil(int currentYear);

  const std::vector<IntegralItem>& jfArray() const { return jfArray_; }
  const std::vector<std::string>& years() const { return years_; }
  const std::string& selectedYear() const { return selectedYear_; }
  const std::string& selectedMonth() const { return selectedMonth_; }
  const std::optional<std::string>& totalScore() const { return totalScore_; }
  bool yearShow() const { return yearShow_; }
  bool monthShow() const { return monthShow_; }
  const std::shared_ptr<IntegralViewControllerLayout>& layout() const { return layout_; }

  static constexpr const char* kTitle = "积分查询";

 private:
  void showReply(bool ok, const std::optional<Json>& reply);
  std::shared_ptr<IntegralViewControllerLayout> layout_;
  std::shared_ptr<LoginedUser> user_;
  std::vector<IntegralItem> jfArray_;
  std::vector<std::string> years_, months_;
  std::string selectedYear_, selectedMonth_;
  std::optional<std::string> totalScore_;
  bool yearShow_ = false, monthShow_ = false;
};

}  // namespace ql
