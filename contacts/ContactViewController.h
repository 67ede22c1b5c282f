#pragma once
// The contacts screen "班级私聊" of the class chat: one tab per class and a tab of class groups,
// each cut into letter sections with a side index and searched by name or pinyin. Its modes:
// 1 browse and chat (0 becomes 1), 2 accepted with a confirm that does nothing, 3 pick users for
// a caller, 4 invite parents ("邀请"). From it the user chats with one person, starts or reopens
// a group chat with the picked people over the long connection, asks the server to dial back,
// opens an SMS, sees the approval bar of a class-charge teacher, and (in mode 4) invites parents.
//
// Group answers are matched to this screen's own request by its match id; a wait ends after
// `groupAnswerSeconds` on the loop clock with the failure toast.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contacts/AddressBookSources.h"
#include "contacts/CallBackDialer.h"
#include "contacts/ContactLayoutTarget.h"
#include "contacts/ContactTableViewCell.h"
#include "contacts/IndexTip.h"
#include "foundation/BaseViewController.h"
#include "platform/JsonFwd.h"
#include "platform/loop/MainLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/Indicators.h"

namespace ql {

class ContactViewControllerLayout;
class LoginedUser;
struct MsgNotice;
struct AddressSections;

class ContactViewController : public BaseViewController,
                              public ContactLayoutTarget,
                              public ContactInviteTarget {
 public:
  using IdsBlock = std::function<void(const std::vector<std::string>&)>;

  // Set before it is pushed: 1 browse, 2, 3 pick users, 4 invite (0 becomes 1).
  int showType = 0;
  // Mode 3: "确定" hands the picked account ids here.
  IdsBlock selectCompletedBlock;

  ~ContactViewController() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "ContactViewController"; }

  // The bar buttons.
  void groupChatButtonClick();  // "群聊": start picking
  void cancelButtonClick();     // "取消": stop picking and forget the picks
  void okButtonClick();         // "确定"
  void inviteAllButtonClick();  // "一键邀请"

  // Row buttons.
  void openChat(const std::string& toId, int32_t toType);
  void callUser(const std::string& userId);
  void sendSms(const std::string& phone);
  // ContactInviteTarget: the single invitation's alert.
  void inviteButtonClick(const std::string& name, const UserItem& userItem) override;
  // The invitation strip (no caller in the screen itself).
  void initMoreInviteView(const std::string& code);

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
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;

  // State for the screen's users and tests.
  bool isSelectUser() const { return isSelectUser_; }
  const std::vector<std::string>& selectAccountIds() const { return selectAccountIds_; }
  const std::vector<std::string>& selectNames() const { return selectNames_; }
  const std::vector<std::string>& indexTitles() const { return indexTitles_; }
  const std::shared_ptr<ContactViewControllerLayout>& layout() const { return layout_; }
  const std::shared_ptr<ui::ProgressBar>& progressBar() const { return progressBar_; }
  const std::shared_ptr<AddressBook>& addressBook() const { return book_; }
  long currentTabIndex() const { return currentTabIndex_; }
  const std::string& pendingMatchId() const { return pendingMatchId_; }
  bool isShowTips() const { return tip_ && tip_->isShowing(); }
  const ui::View::Ptr& auditBar() const { return auditBar_; }
  const std::shared_ptr<ui::Button>& auditBadge() const { return auditBadge_; }
  const ui::View::Ptr& moreInviteView() const { return moreInviteView_; }
  const std::map<std::string, std::string>& inviteCodes() const { return inviteCodes_; }
  const std::string& inviteTemplate() const { return inviteTemplate_; }
  const std::string& inviteFullContent() const { return inviteFullContent_; }
  const std::string& key4InviteControl() const { return key4InviteControl_; }

  // The one cache key of a mode's address book for the account.
  static std::string cacheKey(int showType, const std::string& accountId);
  // How long a screen waits for the message server's answer to a group request (configuration
  // "groupAnswerSeconds", on the loop clock); the message client keeps no time-out of its own.
  static double groupAnswerSeconds();
  // The digits of a phone text fit for "sms://", or none.
  static std::optional<std::string> smsNumber(const std::string& phone) {
    return CallBackDialer::smsNumber(phone);
  }

  static constexpr const char* kLoadFailedText = "获取数据失败";
  static constexpr const char* kSubmittingText = "正在提交数据...";
  static constexpr const char* kCreateFailedText = "创建群组失败";
  static constexpr const char* kCreateAnswerFailedText = "响应:创建群组失败";
  static constexpr const char* kNoPhoneText = CallBackDialer::kNoPhoneText;
  static constexpr const char* kDialOkText = CallBackDialer::kDialOkText;
  static constexpr const char* kDialFailedText = CallBackDialer::kDialFailedText;
  static constexpr const char* kAuditTitle = "审核学生";

 private:
  void loadAddressBook(bool refresh);
  void initLoadData();
  void refreshCurrentTab();
  void selectUserBlock(const std::string& value, const std::string& name);
  void createGroupChat();
  void createGroupResp(const MsgNotice& notice);
  void endGroupWait();
  void failGroupWait();
  void checkHallsOrder();
  void showAuditBar(long total, long pending);
  void updateUnAuditCount();
  void askInviteCode(const AddressTab& tab);
  void getInviteCode(const std::string& classId);
  void sendInvitation(const std::vector<std::string>& ids, const std::string& content,
                      bool countsToday);
  void markInvited(const std::vector<std::string>& ids);
  void observe();
  void stopObserving();
  const AddressTab* currentTab() const;

  std::shared_ptr<LoginedUser> user_;
  std::shared_ptr<ContactViewControllerLayout> layout_;
  std::shared_ptr<ui::ProgressBar> progressBar_;
  std::shared_ptr<AddressBook> book_;
  std::vector<std::string> tabNames_;
  long currentTabIndex_ = 0;
  bool isGroup_ = false;
  std::string searchWord_;
  std::shared_ptr<AddressSections> sections_;
  std::vector<std::string> indexTitles_;
  bool built_ = false;
  bool isSelectUser_ = false;
  std::vector<std::string> selectAccountIds_;
  std::vector<std::string> selectNames_;
  std::string pendingMatchId_;
  platform::TimerPtr groupWaitTimer_;
  std::shared_ptr<CallBackDialer> dialer_ = std::make_shared<CallBackDialer>();
  std::shared_ptr<IndexTip> tip_;
  bool hasCheckedHallsOrder_ = false;
  ui::View::Ptr auditBar_;
  std::shared_ptr<ui::Button> auditBadge_;
  // Invitations.
  std::string key4InviteControl_;
  std::map<std::string, std::string> inviteCodes_;  // class id -> code
  std::string moreInviteTemplate_, inviteTemplate_, inviteAllTemplate_, inviteFullContent_;
  bool isLoading_ = false;
  ui::View::Ptr moreInviteView_;
};

}  // namespace ql
