#pragma once
// The conversation list "班级群聊": class groups first, then the other conversations, each group
// newest first, with unread counts. Fetches the account's class groups once per account, re-reads
// on pushes and refresh notices while on the navigation stack (also under a chat pushed above it),
// opens a chat on a tap and deletes a conversation other than a class group on a swipe.
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/ui/TableView.h"
#include "store/LoginedUser.h"
#include "store/MsgListItem.h"

namespace ql {

class MessageCellV2;

// What the list and its class-groups-only variant share: the table of rows and their cells.
class ConversationListBase : public BaseViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
 public:
  ~ConversationListBase() override;
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override;
  void viewWillDisappear(bool animated) override;

  const std::vector<MsgListItem>& msgList() const { return msgList_; }
  ui::View::Ptr root;
  std::shared_ptr<ui::TableView> tableView;
  ui::View::Ptr line;  // drawn under the rows after a deletion

 protected:
  void buildViews();
  // Fills a row; `classGroupIcon` draws every row as a class group, `contactTime` lets a row
  // without a modify time show its contact time.
  void fillCell(MessageCellV2& cell, const MsgListItem& item, bool classGroupIcon,
                bool contactTime) const;
  // Runs the class-group fetch once per account: `done` after a success.
  void fetchClassGroups(std::function<void()> done);
  void observe(const char* name, std::function<void(ConversationListBase&, bool success)> fn);
  void removeObservers();
  virtual bool contactTimeShown() const { return true; }
  virtual bool allIconsClassGroup() const { return false; }
  std::shared_ptr<LoginedUser> user_;
  std::vector<MsgListItem> msgList_;
  std::vector<std::string> observed_;
};

class ChatMsgViewController : public ConversationListBase {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  std::string screenName() const override { return "ChatMsgViewController"; }
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;
  bool canEditRow(ui::TableView&, ui::IndexPath ip) override;
  void commitEditingStyle(ui::TableView&, ui::EditingStyle, ui::IndexPath ip) override;

  void readData();
  void initSystemGroup();
  static constexpr const char* kPageView = "102007";
};

// The class groups alone (no screen opens it): store order, no promotion, no deletion, back home.
class ClassMsgController : public ConversationListBase {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  std::string screenName() const override { return "ClassMsgController"; }
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;
  void initData();

 protected:
  bool contactTimeShown() const override { return false; }
  bool allIconsClassGroup() const override { return true; }
};

}  // namespace ql
