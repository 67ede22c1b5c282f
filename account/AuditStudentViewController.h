#pragma once
// The class-charge teacher's approval of students applying to join a class ("申请加入的学生"):
// one tab per class, the class's applications as rows, a search over names and phone numbers,
// and an approve/refuse decision per pending application, confirmed in a dialog and sent to the
// order service. A successful decision reloads the list and tells the pending counts (and, after
// an approval, the contacts) to refresh. Main loop only.
#include <memory>
#include <string>
#include <vector>

#include "foundation/AppColor.h"
#include "foundation/BaseViewController.h"
#include "foundation/TabMenuView.h"
#include "platform/Json.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace ql {

class AuditStudentViewController : public BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::TextFieldDelegate,
                                   public ui::AlertViewDelegate {
 public:
  void viewDidLoad() override;
  std::string screenName() const override { return "AuditStudentViewController"; }

  void getAuditOrders();
  void loadData(long index);
  void refreshData();
  void hideInput();

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override;
  double heightForHeader(ui::TableView&, int) override { return 22; }
  ui::View::Ptr viewForHeader(ui::TableView&, int) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath ip) override;

  void button1Click(ui::Control& sender);  // refuse
  void button2Click(ui::Control& sender);  // approve
  void alertViewClickedButton(ui::AlertView& alert, int index) override;

  void textFieldDidChange(ui::TextField& field);
  bool textFieldShouldClear(ui::TextField&) override;
  bool textFieldShouldReturn(ui::TextField&) override;

  static constexpr const char* kTitle = "申请加入的学生";
  static constexpr const char* kApproveMessage = "您确认同意该学生加入本班级吗？";
  static constexpr const char* kRefuseMessage = "您确认拒绝该学生加入本班级吗？";
  static constexpr const char* kWorkingText = "处理中...";
  static constexpr const char* kDoneText = "操作成功";
  static constexpr const char* kFailedText = "操作失败";
  static constexpr const char* kUpdateUnAuditCount = "updateUnAuditCount";
  static constexpr const char* kRefreshContactData = "refreshContactData";

  std::shared_ptr<ui::ProgressBar> progressBar;
  ui::View::Ptr containerView;
  std::shared_ptr<ui::TextField> topSearchTextView;
  std::shared_ptr<TabMenuView> tabMenuView;
  std::vector<std::string> tabNames;
  std::string searchWord;
  int currentTabIndex = 0;
  std::shared_ptr<ui::TableView> dataTableView;
  Json resultMap = Json::object();  // the selected class entry, its "orders" filtered
  Json dataList;                    // the reply's "data"; null when absent

 private:
  void buildViews();
  void confirm(ui::Control& sender, int decision, const char* message);
  void audit(const std::string& orderId, int decision);
  void fillTabNames();
  const Json& orders() const;
};

}  // namespace ql
