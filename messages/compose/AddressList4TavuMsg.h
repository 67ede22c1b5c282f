#pragma once
// The recipient chooser "选择收件人" of colleague messages (colleagues by group) and
// daily-performance remarks (parents by class). Each tab lists its users in letter sections with a
// side index; the search field filters the tab by name; ticking edits the composer's own id and
// name lists in place (kept in step: position i of the names is the user at position i of the
// ids); a bottom bar counts the choice and selects all users in view; "确定" hands the lists and
// a summary back to the composer and returns. The lists are cached per account and kind for the
// rest of the run.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contacts/ContactLayoutTarget.h"
#include "foundation/BaseViewController.h"
#include "platform/JsonFwd.h"
#include "platform/loop/MainLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/Indicators.h"
#include "store/UserItem.h"

namespace ql {

class ContactViewControllerLayout;
class MessageEditViewController;

class AddressList4TavuMsg : public BaseViewController, public ContactLayoutTarget {
 public:
  using IdList = std::shared_ptr<std::vector<std::string>>;

  // 11: colleagues; any other value: the parents of a daily-performance remark.
  int messageType = 0;
  // Held weakly: the composer owns the stack below this screen.
  std::weak_ptr<MessageEditViewController> viewController;
  IdList selectUserIds;
  IdList selectUserNames;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "AddressList4TavuMsg"; }

  // "确定": the lists go back to the composer with a summary of the names ("A", "A等"; "" when
  // nobody is chosen, so the composer never names people the list does not hold), and the stack
  // returns to the composer.
  void confirm();

  // ContactLayoutTarget.
  std::vector<std::string> tabNames() const override { return tabNames_; }
  void loadContactData(long index) override;
  void textFieldDidChange(ui::TextField& field) override;
  bool textFieldShouldClear(ui::TextField& field) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

  int numberOfSections(ui::TableView&) override;
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  std::vector<std::string> sectionIndexTitles(ui::TableView&) override { return indexTitles_; }
  int sectionForSectionIndexTitle(ui::TableView&, const std::string& title, int index) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override;
  double heightForHeader(ui::TableView&, int section) override;
  ui::View::Ptr viewForHeader(ui::TableView&, int section) override;
  void willDisplayCell(ui::TableView&, ui::TableViewCell& cell, ui::IndexPath) override;
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;

  // The select-all box of the bottom bar.
  void checkAllButtonClick();

  const std::shared_ptr<ContactViewControllerLayout>& layout() const { return layout_; }
  const std::shared_ptr<ui::ProgressBar>& progressBar() const { return progressBar_; }
  const ui::View::Ptr& operateBar() const { return operateBar_; }
  const std::shared_ptr<ui::Label>& selectCountLabel() const { return selectCountLabel_; }
  const std::shared_ptr<ui::Button>& checkAllButton() const { return checkAllButton_; }
  const std::vector<std::string>& indexTitles() const { return indexTitles_; }
  const std::map<std::string, std::vector<UserItem>>& resultMap() const { return resultMap_; }
  long currentTabIndex() const { return currentTabIndex_; }

  static constexpr const char* kTitle = "选择收件人";
  static constexpr const char* kPageName = "通讯录——家校消息";
  static constexpr const char* kFailedText = "获取数据失败";

 private:
  void showLists(const Json& map, const std::vector<std::string>& tabs);
  void buildLayout();
  void refreshContactData();
  const std::vector<UserItem>* section(int index) const;
  void selectUserBlock(const UserItem& user);
  void makeOperateBar();
  void setSelectCountLabelText();
  void setCheckAllButtonState();
  void showTip(const std::string& letter);
  void hideTip();

  std::shared_ptr<ContactViewControllerLayout> layout_;
  std::shared_ptr<ui::ProgressBar> progressBar_;
  ui::View::Ptr operateBar_;
  std::shared_ptr<ui::Label> selectCountLabel_;
  std::shared_ptr<ui::Button> checkAllButton_;
  std::shared_ptr<const Json> resultAllMap_;  // tab title -> raw user entries
  std::vector<std::string> tabNames_;
  long currentTabIndex_ = 0;
  std::string searchWord_;
  std::map<std::string, std::vector<UserItem>> resultMap_;
  std::vector<std::string> indexTitles_;
  bool isShowTips_ = false;
  platform::TimerPtr tipHideTimer_;
};

}  // namespace ql
