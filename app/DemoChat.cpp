// The demo's class chat: the logged-in teacher opens the conversation list (the class groups
// fetched from the peer), enters the class group, sends a text with a face and sees it sending,
// then sent; a parent's reply is pushed into the group and shows read; a one-to-one message from
// another parent shows its unread count on the list and the icon badge; a text whose
// acknowledgement the peer holds back looks failed after 61 s on the manual clock, is resent and
// acknowledged. Every wait is on a real condition.
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>

#include "app/Commands.h"
#include "chat/ChatCellData.h"
#include "chat/ChatController.h"
#include "chat/ChatMsgViewController.h"
#include "chat/ChatTableViewCell.h"
#include "chat/MessageCellV2.h"
#include "foundation/MUITextView.h"
#include "msgclient/MsgClientMng.h"
#include "msgclient/RNCFPConnection.h"
#include "msgclient/proto/MsgKinds.h"
#include "platform/loop/MainLoop.h"
#include "platform/services/Application.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailDao.h"
#include "testpeer/ChatWire.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

constexpr auto kStepLimit = std::chrono::seconds(5);
const std::string kGroupText = "好的，谢谢老师[酷]";
const std::string kReplyText = "老师辛苦了";
const std::string kPrivateText = "王老师，孩子今天请假";
const std::string kHeldText = "明天见";

bool wait(const std::function<bool()>& done) { return waitFor(done, kStepLimit); }
bool fail(std::ostream& out, const std::string& what) { return stepFailed(out, "chat", what); }

template <class T>
std::shared_ptr<T> top() {
  return std::dynamic_pointer_cast<T>(AppDelegate::getNavController()->topViewController());
}

// How the table draws the newest row: sending, failed (with its resend button) or sent.
std::string lastRowState(const ChatController& chat) {
  const int row = static_cast<int>(chat.chatDataList().size()) - 1;
  auto cell = std::dynamic_pointer_cast<ChatTableViewCell>(
      chat.layout()->tableView->cellForRow(ui::IndexPath{0, row}));
  if (!cell) return "not shown";
  if (cell->loadingView->isAnimating()) return "sending";
  if (!cell->resendButton->isHidden()) return "unacknowledged, resend button";
  return "sent";
}

std::string rowLine(const ChatController& chat) {
  const auto& m = *chat.chatDataList().back()->msgDetailItem;
  return "row \"" + m.content.value_or("") + "\": " + lastRowState(chat);
}

void push(peer::Peer& service, const std::string& id, const std::string& from, int32_t toType,
          const std::string& groupId, const std::string& text) {
  peer::PushedMessage m;
  m.fromAccountId = from;
  m.toType = toType;
  m.groupId = groupId;
  if (toType == peer::kToGroup) {
    std::vector<std::string> members;
    for (const auto& g : service.school().data().at("groups").at(0).at("members"))
      members.push_back(g.get<std::string>());
    m.memberHash = peer::memberHash(members);
  }
  m.content = text;
  m.sendTimeMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                     platform::MainLoop::main().now().time_since_epoch())
                     .count();
  m.msgId = id;
  m.toAccountId = peer::kWangId;
  service.msg().push(m);
}

bool sendTyped(ChatController& chat, const std::string& text) {
  return ui::driver::type(chat.layout()->msgTextView, text) &&
         ui::driver::tap(chat.layout()->sendButton);
}

bool run(peer::Peer& service, std::ostream& out) {
  auto user = LoginedUser::getLoginedUser();
  if (!user || !user->accountId) return fail(out, "no logged-in user");
  const std::string me = *user->accountId;
  const std::string groupId =
      service.school().data().at("groups").at(0).value("groupId", std::string());
  if (!loginToMessageServer(service, me, kStepLimit))
    return fail(out, "the message client did not log in");
  auto nav = AppDelegate::getNavController();

  // 1. The conversation list, its class groups fetched from the peer.
  nav->push(std::make_shared<ChatMsgViewController>(), false);
  auto list = top<ChatMsgViewController>();
  if (!list) return fail(out, "the conversation list did not open");
  // The earlier message step met the group first as an ordinary group, and a stored group keeps
  // its type: the fetch fills its members and its row.
  if (!wait([&] { return service.http().requestCount("/api/initSystemGroup.htm") > 0; }) ||
      !wait([&] {
        for (const auto& item : list->msgList())
          if (item.toId == groupId) return true;
        return false;
      }))
    return fail(out, "the class group is not listed");
  out << "class groups fetched: " << service.http().requestCount("/api/initSystemGroup.htm")
      << " request(s)\n";
  printScreen(out, "班级群聊 (conversation list)");

  // 2. The class group: a text with a face, sending, then acknowledged.
  auto openGroup = [&] {
    for (size_t i = 0; i < list->msgList().size(); ++i) {
      if (list->msgList()[i].toId != groupId) continue;
      return ui::driver::selectRow(list->tableView, ui::IndexPath{0, static_cast<int>(i)}) &&
             wait([] { return top<ChatController>() != nullptr; });
    }
    return false;
  };
  if (!openGroup()) return fail(out, "the class group did not open");
  auto chat = top<ChatController>();
  if (auto notice = ui::AlertView::top()) {
    out << "first-time notice: " << notice->message.substr(0, 45) << "…\n";
    notice->press(1);
  }
  wait([&] { return ui::driver::reaches(chat->layout()->msgTextView); });
  if (!sendTyped(*chat, kGroupText) || chat->chatDataList().empty())
    return fail(out, "the text was not sent");
  out << rowLine(*chat) << "\n";
  if (!wait([&] { return lastRowState(*chat) == "sent"; })) return fail(out, "no acknowledgement");
  out << rowLine(*chat) << "\n";
  printScreen(out, chat->title() + " (chat)");

  // 3. A parent's reply pushed into the group shows, read.
  const std::string replyId = "d3010100000000000000000000000002";
  push(service, replyId, peer::kZhangId, peer::kToGroup, groupId, kReplyText);
  if (!wait([&] { return chat->chatDataList().back()->msgDetailItem->uuid == replyId; }))
    return fail(out, "the pushed reply does not show");
  auto stored = MsgDetailDao::getMsgById(replyId);
  out << "pushed reply shows: \"" << kReplyText
      << "\" read=" << (stored && stored->isReaded ? "yes" : "no") << "\n";

  // 4. A one-to-one message from another parent: counted on the list and on the icon badge.
  platform::Application::shared().setApplicationIconBadgeNumber(0);
  push(service, "d3010100000000000000000000000003", peer::kChenId, 1, "", kPrivateText);
  if (!wait([&] {
        return MsgDetailDao::hasMsgById(std::string("d3010100000000000000000000000003"));
      }))
    return fail(out, "the one-to-one message was not stored");
  nav->pop(false);
  const MsgListItem* row = nullptr;
  if (!wait([&] {
        for (const auto& item : list->msgList())
          if (item.toId == peer::kChenId && item.unreadNum == 1) row = &item;
        return row != nullptr;
      }))
    return fail(out, "the one-to-one conversation shows no unread count");
  out << "list: " << row->text1.value_or("-") << " unread " << row->unreadNum << ", icon badge "
      << platform::Application::shared().applicationIconBadgeNumber() << "\n";
  printScreen(out, "班级群聊 (conversation list)");

  // 5. A text whose acknowledgement is held back: failed after 61 s, resent, acknowledged.
  if (!openGroup()) return fail(out, "the class group did not open again");
  chat = top<ChatController>();
  wait([&] { return ui::driver::reaches(chat->layout()->msgTextView); });
  service.msg().chat().setSendAckFor(kHeldText, std::nullopt, 1);
  auto& loop = platform::MainLoop::main();
  loop.useManualClock(loop.now());
  if (!sendTyped(*chat, kHeldText) || !wait([&] {
        return service.msg().chat().messages().size() >= 2 &&
               service.msg().chat().messages().back().content == kHeldText;
      }))
    return fail(out, "the second text did not reach the server");
  out << rowLine(*chat) << "\n";
  // Acts from the server keep the login alive across each jump of the clock.
  auto jump = [&](double seconds) {
    loop.advance(seconds / 2);
    const size_t acts = service.msg().actRepliesMatched();
    service.msg().sendAct();
    const bool answered = wait([&] { return service.msg().actRepliesMatched() > acts; });
    loop.advance(seconds / 2);
    return answered;
  };
  if (!jump(61)) return fail(out, "the Act was not answered");
  chat->reloadData(true);
  out << "after 61 s: " << rowLine(*chat) << "\n";
  // The message client keeps the first send open for its answer until the request expires; a
  // resend before then would only wait for the same answer, so the demo lets it expire first.
  if (!jump(60)) return fail(out, "the Act was not answered");
  out << "after 121 s the message client gives the first send up\n";
  auto cell = std::dynamic_pointer_cast<ChatTableViewCell>(chat->layout()->tableView->cellForRow(
      ui::IndexPath{0, static_cast<int>(chat->chatDataList().size()) - 1}));
  if (!cell || cell->resendButton->isHidden() || !ui::driver::tap(cell->resendButton))
    return fail(out, "no resend button");
  auto alert = ui::AlertView::top();
  if (!alert || alert->tag != ChatController::kResendAlertTag) return fail(out, "no resend alert");
  out << "alert \"" << alert->title << "\": pressing 确定\n";
  alert->press(1);
  if (!wait([&] { return lastRowState(*chat) == "sent"; }))
    return fail(out, "the resent text was not acknowledged");
  out << rowLine(*chat) << "\n";
  printScreen(out, chat->title() + " (chat)");
  return true;
}

}  // namespace

int demoChat(peer::Peer& service, std::ostream& out) {
  out << "\n== class chat ==\n";
  auto nav = AppDelegate::getNavController();
  const auto screens = nav->viewControllers().size();
  const bool ok = run(service, out);
  // Closed before the peer and the store go away; the clock runs in real time again.
  MsgClientMng::sharedMsgClientMng().disConnect();
  platform::MainLoop::main().useRealClock();
  while (nav->viewControllers().size() > screens) nav->pop(false);
  return ok ? 0 : 1;
}

}  // namespace ql::app
