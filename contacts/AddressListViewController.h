#pragma once
// The plain address book "通讯录": the people the user may reach, one tab per class, each tab
// filtered by the search word and cut into the 28 letter sections with a side index and the
// centre tip; every row dials back or opens an SMS. The book comes from the role's address-book
// request once per account and process (the in-memory cache keeps it, an empty book too); a
// failed request builds nothing and caches nothing, so the next opening asks again.
#include <memory>
#include <string>
#include <vector>

#include "contacts/AddressBookSources.h"
#include "contacts/CallBackDialer.h"
#include "contacts/ContactLayoutTarget.h"
#include "contacts/IndexTip.h"
#include "foundation/BaseViewController.h"

namespace ql {

class AddressListViewControllerLayout;

class AddressListViewController : public BaseViewController, public ContactLayoutTarget {
 public:
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "AddressListViewController"; }

  // A tab was chosen (also once while the strip is made, before the table exists).
  void loadAddressData(long index);
  void telButtonBlock(const std::string& userId);
  void sendSmsButtonBlock(const std::string& phone);

  // ContactLayoutTarget.
  std::vector<std::string> tabNames() const override { return tabNames_; }
  void loadContactData(long index) override { loadAddressData(index); }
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
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;

  const std::shared_ptr<AddressListViewControllerLayout>& layout() const { return layout_; }
  const std::vector<std::string>& indexTitles() const { return indexTitles_; }
  long currentTabIndex() const { return currentTabIndex_; }
  bool isShowTips() const { return tip_ && tip_->isShowing(); }
  bool isDialing() const { return dialer_->dialing(); }

  static std::string cacheKey(const std::string& accountId);
  static constexpr const char* kLoadingText = "正在加载数据...";
  static constexpr const char* kLoadFailedText = "获取数据失败";

 private:
  void requestAddressBook();
  void initLoadData();
  void refreshAddressData();
  void endLoading();

  std::shared_ptr<AddressListViewControllerLayout> layout_;
  std::shared_ptr<AddressBook> book_;
  std::vector<std::string> tabNames_;
  std::vector<std::string> indexTitles_;
  std::vector<std::vector<UserItem>> resultMap_;  // one list per index title
  bool loading_ = false;
  long currentTabIndex_ = 0;
  std::string searchWord_;
  std::shared_ptr<IndexTip> tip_;
  std::shared_ptr<CallBackDialer> dialer_ = std::make_shared<CallBackDialer>();
};

}  // namespace ql
