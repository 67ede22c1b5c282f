#pragma once
// The members page "群组成员" of a group chat: the member grid with an invite cell (not for class
// groups), clearing the conversation's history on this phone, and leaving an ordinary group.
// Every group answer is matched to this page's own request: a details answer by its group id
// (each one rebuilds the grid from scratch), the invitation and the leave by the `groupId` match
// id. A wait ends after `groupAnswerSeconds` on the loop clock with its failure toast.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/loop/MainLoop.h"
#include "platform/ui/Alert.h"
#include "store/MsgGroupItem.h"
#include "store/UserItem.h"

namespace ql {

class ChatController;
class ChatMemberControllerLayout;
struct MsgNotice;

class ChatMemberController : public BaseViewController {
 public:
  std::string groupId;
  std::weak_ptr<ChatController> chatController;

  ~ChatMemberController() override;
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "ChatMemberController"; }

  // A tap on the grid cell with that tag.
  void cellTapped(long tag);
  // The picker's "确定" in mode 3.
  void addGroupMembers(const std::vector<std::string>& ids);
  void clearButtonClick();  // "清空聊天记录": the sheet
  void exitButtonClick();   // "退出群组": the sheet

  const std::vector<UserItem>& members() const { return members_; }
  const std::optional<MsgGroupItem>& groupItem() const { return groupItem_; }
  int32_t groupType() const { return groupType_; }
  const std::shared_ptr<ChatMemberControllerLayout>& layout() const { return layout_; }
  bool isWaiting() const { return waiting_ != Wait::None; }

  static constexpr const char* kTitle = "群组成员";
  static constexpr int kMemberLimit = 200;

 private:
  enum class Wait { None, Detail, Invite, Exit };
  void wait(Wait what);
  void endWait();
  void failWait();
  void onDetail(const MsgNotice& notice);
  void onCreate(const MsgNotice& notice);
  void onExit(const MsgNotice& notice);
  void buildPage();
  void clearHistory();
  void exitGroup();

  std::vector<UserItem> members_;
  std::optional<MsgGroupItem> groupItem_;
  int32_t groupType_ = 0;
  std::shared_ptr<ChatMemberControllerLayout> layout_;
  Wait waiting_ = Wait::None;
  platform::TimerPtr waitTimer_;
  std::shared_ptr<ui::ActionSheetDelegate> sheetDelegate_;
};

}  // namespace ql
