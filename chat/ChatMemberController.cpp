/*
 * Drives the members page of a group chat. On load it registers for the details, invitation and
 * leave answers and for the quit notice, sends a details request, and shows a loading view until
 * the answer builds the grid. Each outgoing request sets one pending wait with a timer. The
 * matching answer, the timer or a lost connection ends that wait, and a failure ends with a toast
 * naming the awaited answer. Layout taps and sheet presses reach the page only through weak
 * references, so once the page is gone they do nothing.
 */
#include "chat/ChatMemberController.h"

#include <algorithm>

#include "chat/ChatController.h"
#include "chat/ChatMemberControllerLayout.h"
#include "contacts/ContactViewController.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "msgclient/ChatMng.h"
#include "msgclient/MsgNotice.h"
#include "platform/ui/NavigationController.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailDao.h"
#include "store/MsgGroupDao.h"
#include "store/UserDao.h"

namespace ql {

namespace {

// Notification names under which the message client posts its group answers. The destructor and
// the pop in viewWillDisappear remove this same set of names, plus the quit notice.
constexpr const char* kDetailNotice = "GroupDetailRespPDU_NOTICE";
constexpr const char* kCreateNotice = "GroupCreateRespPDU_NOTICE";
constexpr const char* kExitNotice = "GroupExitRespPDU_NOTICE";
constexpr const char* kSubmittingText = "正在提交数据...";

// Maps the numeric value of a Wait to its failure toast: 1 is Detail, 2 is Invite, and anything
// else (Exit) gets the leave text. failWait reads the value before endWait resets it to None.
const char* answerFailedText(int wait) {
  switch (wait) {
    case 1:
      return "响应:获取群组详情失败";
    case 2:
      return "响应:邀请加入群组失败";
    default:
      return "响应:退出群组失败";
  }
}

// The clear and leave sheets: the destructive button is index 0.
class SheetDelegate : public ui::ActionSheetDelegate {
 public:
  explicit SheetDelegate(std::weak_ptr<ChatMemberController> owner,
                         std::function<void(ChatMemberController&, int tag)> act)
      : owner_(std::move(owner)), act_(std::move(act)) {}
  // Acts only on the destructive button and only while the page still exists. The sheet's tag
  // tells the clear sheet (100) from the leave sheet (101).
  void actionSheetClickedButton(ui::ActionSheet& sheet, int index) override {
    auto s = owner_.lock();
    if (s && index == sheet.destructiveButtonIndex()) act_(*s, sheet.tag);
  }

 private:
  std::weak_ptr<ChatMemberController> owner_;
  std::function<void(ChatMemberController&, int)> act_;
};

}  // namespace

// Covers a page released without a pop; on a pop, viewWillDisappear has already removed the same
// names.
ChatMemberController::~ChatMemberController() {
  for (const char* name : {kDetailNotice, kCreateNotice, kExitNotice, kQuitNotification})
    TavuAppUtils::removeObserver(this, name);
}

void ChatMemberController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(kTitle);
  view()->setBackgroundColor(ui::Color::white());
  members_.clear();
  LoadingView::show("正在加载数据...");

  // Every callback holds only this weak reference, so a notice or timer arriving after the page is
  // gone does nothing.
  std::weak_ptr<ChatMemberController> weak = self<ChatMemberController>();
  // Removes before adding, so a repeated registration does not stack two handlers. A handler runs
  // only when the notification carries a MsgNotice.
  auto on = [&](const char* name, void (ChatMemberController::*handler)(const MsgNotice&)) {
    TavuAppUtils::removeObserver(this, name);
    TavuAppUtils::addObserver(
        this,
        [weak, handler](const platform::Notification& n) {
          auto s = weak.lock();
          auto* notice = MsgNotice::from(n.object);
          if (s && notice) ((*s).*handler)(*notice);
        },
        name);
  };
  on(kDetailNotice, &ChatMemberController::onDetail);
  on(kCreateNotice, &ChatMemberController::onCreate);
  on(kExitNotice, &ChatMemberController::onExit);
  // A lost connection ends any wait at once: its answer will not come.
  TavuAppUtils::addObserver(
      this,
      [weak](const platform::Notification&) {
        if (auto s = weak.lock(); s && s->isWaiting()) s->failWait();
      },
      kQuitNotification);

  // One delegate serves both sheets: tag 100 comes from clearButtonClick, and 101 from
  // exitButtonClick.
  sheetDelegate_ = std::make_shared<SheetDelegate>(weak, [](ChatMemberController& s, int tag) {
    if (tag == 100) s.clearHistory();
    if (tag == 101) s.exitGroup();
  });

  // The wait and its timer start before the send. If the send fails at once, the page ends the
  // wait, dismisses the loading view and toasts itself.
  wait(Wait::Detail);
  if (!ChatMng::sendDetailGroup(groupId, groupId)) {
    endWait();
    LoadingView::dismiss();
    Toast::makeText("获取群组详情失败");
  }
}

void ChatMemberController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  // Only a pop stops listening and ends a pending wait. A page that is merely covered, as by the
  // invite picker, keeps waiting for its answer.
  if (!isPopController()) return;
  for (const char* name : {kDetailNotice, kCreateNotice, kExitNotice, kQuitNotification})
    TavuAppUtils::removeObserver(this, name);
  endWait();
}

// Only one wait exists at a time: a new wait replaces the previous one and invalidates its timer.
// When the timer fires while anything is still awaited, that wait fails.
void ChatMemberController::wait(Wait what) {
  waiting_ = what;
  if (waitTimer_) waitTimer_->invalidate();
  std::weak_ptr<ChatMemberController> weak = self<ChatMemberController>();
  waitTimer_ = platform::dispatchAfter(ContactViewController::groupAnswerSeconds(), [weak] {
    if (auto s = weak.lock(); s && s->isWaiting()) s->failWait();
  });
}

// Works with no wait pending as well, since the timer may be null.
void ChatMemberController::endWait() {
  waiting_ = Wait::None;
  if (waitTimer_) waitTimer_->invalidate();
  waitTimer_.reset();
}

void ChatMemberController::failWait() {
  const int what = static_cast<int>(waiting_);
  endWait();
  LoadingView::dismiss();
  Toast::makeText(answerFailedText(what));
}

// An answer without this group's item still fails a details wait when its match id is this group
// and it is not a success.
void ChatMemberController::onDetail(const MsgNotice& notice) {
  // Any details answer of this group rebuilds the page, also one the message client asked for
  // when the membership changed.
  if (!notice.msgGroupItem || notice.msgGroupItem->uuid != groupId) {
    if (waiting_ == Wait::Detail && notice.text("key_retmatchid") == groupId &&
        notice.text("success") != "1")
      failWait();
    return;
  }
  // Any answer for this group ends a details wait. An answer that arrives while nothing is awaited
  // still rebuilds the page.
  if (waiting_ == Wait::Detail) endWait();
  if (notice.text("success") != "1") {
    LoadingView::dismiss();
    Toast::makeText("响应:获取群组详情失败");
    return;
  }
  groupItem_ = MsgGroupDao::getGroupById(groupId);
  // The group type comes from the store and is 0 when the group is not stored. Type 1 hides the
  // invite cell and the leave button.
  groupType_ = groupItem_ ? groupItem_->type : 0;
  // Only members found in the user store are shown. In the test, an answer listing three ids, one
  // of them uncached, yields two members.
  members_ = UserDao::getUsersByAccountIds(notice.msgGroupItem->memberAccountIds);
  buildPage();
  LoadingView::dismiss();
}

void ChatMemberController::buildPage() {
  // Removes the previous scroll view before making a fresh layout, so a repeated details answer
  // replaces the grid instead of stacking a second one.
  if (layout_ && layout_->scrollView) layout_->scrollView->removeFromSuperview();
  layout_ = std::make_shared<ChatMemberControllerLayout>();
  std::weak_ptr<ChatMemberController> weak = self<ChatMemberController>();
  ChatMemberControllerLayout::Actions actions;
  actions.cellTapped = [weak](long tag) {
    if (auto s = weak.lock()) s->cellTapped(tag);
  };
  actions.clear = [weak] {
    if (auto s = weak.lock()) s->clearButtonClick();
  };
  actions.exit = [weak] {
    if (auto s = weak.lock()) s->exitButtonClick();
  };
  // The invite cell and the leave button are both shown exactly when the group type is not 1.
  view()->addSubview(layout_->loadView(members_, groupType_ != 1, groupType_ != 1, actions));
}

void ChatMemberController::cellTapped(long tag) {
  // Only the invite cell reacts, and its tag equals the member count because it follows the
  // members. With five members, tag 5 opens the picker, while tags 0 to 4 do nothing.
  if (tag != static_cast<long>(members_.size()) || groupType_ == 1) return;
  auto nav = navigationController();
  if (!nav) return;
  auto picker = std::make_shared<ContactViewController>();
  picker->showType = 3;
  std::weak_ptr<ChatMemberController> weak = self<ChatMemberController>();
  picker->selectCompletedBlock = [weak](const std::vector<std::string>& ids) {
    if (auto s = weak.lock()) s->addGroupMembers(ids);
  };
  nav->push(picker, true);
}

void ChatMemberController::addGroupMembers(const std::vector<std::string>& ids) {
  // The limit is checked first, on the plain sum of sizes. With 5 members and 196 ids, 201 minus
  // 200 gives an excess of 1, and the toast names 1 and 200.
  const long excess = static_cast<long>(members_.size() + ids.size()) - kMemberLimit;
  if (excess >= 1) {
    Toast::makeText(fmt::format("群聊人数已超过{}人，上限{}人", excess, kMemberLimit),
                    ToastDurationLong);
    return;
  }
  // Collects the name of every current member whose account id is among the chosen ids. If any is
  // found, nothing is sent.
  std::vector<std::string> already;
  for (const auto& m : members_) {
    if (std::find(ids.begin(), ids.end(), m.accountId.value_or("")) != ids.end())
      already.push_back(m.name.value_or(""));
  }
  if (!already.empty()) {
    Toast::makeText("您选择的" + StringUtils::compose(already, ",") + "已在群里了。",
                    ToastDurationLong);
    return;
  }
  LoadingView::show(kSubmittingText);
  // Sends the stored group, or an empty item, with its uuid filled from groupId when absent.
  // groupId is also passed as the match id that onCreate compares.
  MsgGroupItem group = groupItem_.value_or(MsgGroupItem{});
  if (!group.uuid) group.uuid = groupId;
  wait(Wait::Invite);
  if (!ChatMng::sendCreateGroup(group, ids, false, groupId)) {
    endWait();
    LoadingView::dismiss();
    Toast::makeText("创邀请加入群组失败");
  }
}

void ChatMemberController::onCreate(const MsgNotice& notice) {
  // Skips answers when no invitation is awaited or the match id is another one, so a stray answer
  // cannot end a different wait.
  if (waiting_ != Wait::Invite || notice.text("key_retmatchid") != groupId) return;
  endWait();
  LoadingView::dismiss();
  if (notice.text("success") != "1") {
    Toast::makeText("响应:邀请加入群组失败");
    return;
  }
  // On success, goes back to the chat below, which pops both the picker and this page.
  TavuAppUtils::back<ChatController>(navigationController());
}

void ChatMemberController::clearButtonClick() {
  auto sheet =
      ui::ActionSheet::make("", sheetDelegate_, std::string("取消"), std::string("清空聊天记录"));
  sheet->tag = 100;
  sheet->showInView(view());
}

void ChatMemberController::exitButtonClick() {
  if (groupType_ == 1) return;
  auto sheet =
      ui::ActionSheet::make("", sheetDelegate_, std::string("取消"), std::string("退出群组"));
  sheet->tag = 101;
  sheet->showInView(view());
}

// A local action with no request and no wait. It clears this account's stored messages of the
// group, and empties the chat's list and toasts only if the chat still exists.
void ChatMemberController::clearHistory() {
  LoadingView::show(kSubmittingText);
  auto user = LoginedUser::getLoginedUser();
  MsgDetailDao::clearMsgsByAccountId(user ? user->accountId.value_or("") : "", groupId);
  if (auto chat = chatController.lock()) {
    chat->clearList();
    Toast::makeText(view(), "聊天记录清除成功");
  }
  LoadingView::dismiss();
}

void ChatMemberController::exitGroup() {
  // Class groups cannot be left. The request carries the logged-in account, or an empty id when
  // nobody is logged in, and uses groupId as the match id.
  if (groupType_ == 1) return;
  auto user = LoginedUser::getLoginedUser();
  LoadingView::show(kSubmittingText);
  wait(Wait::Exit);
  if (!ChatMng::sendExitGroup(groupId, user ? user->accountId.value_or("") : "", groupId)) {
    endWait();
    LoadingView::dismiss();
    Toast::makeText("退出群组失败");
  }
}

void ChatMemberController::onExit(const MsgNotice& notice) {
  if (waiting_ != Wait::Exit || notice.text("key_retmatchid") != groupId) return;
  endWait();
  LoadingView::dismiss();
  if (notice.text("success") != "1") {
    Toast::makeText("响应:退出群组失败");
    return;
  }
  // A successful leave takes the user to the home page rather than back to the chat.
  TavuAppUtils::goHome(navigationController());
}

}  // namespace ql
