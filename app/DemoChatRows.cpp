// The demo's chat rows: the logged-in parent opens the class group, the teacher's voice clip (the
// peer's sample AMR) is pushed in with its unheard mark, a tap plays it and marks it heard until
// the clip ends; the teacher's text with a face is copied through the long-press menu as face
// names; the voice row is deleted by swipe, with its clip. Every wait is on a real condition.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>

#include "app/Commands.h"
#include "chat/ChatCellData.h"
#include "chat/ChatController.h"
#include "chat/ChatTableViewCell.h"
#include "foundation/FileUtil.h"
#include "msgclient/MsgClientMng.h"
#include "msgclient/proto/MsgKinds.h"
#include "platform/loop/MainLoop.h"
#include "platform/ui/Alert.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailDao.h"
#include "testpeer/ChatWire.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

constexpr auto kStepLimit = std::chrono::seconds(5);
const std::string kVoiceId = "d3010100000000000000000000000011";
const std::string kTextId = "d3010100000000000000000000000012";

bool wait(const std::function<bool()>& done) { return waitFor(done, kStepLimit); }
bool fail(std::ostream& out, const std::string& what) { return stepFailed(out, "chat rows", what); }

void push(peer::Peer& service, const std::string& to, const std::string& id,
          const std::string& groupId, int32_t kind, const std::string& content,
          const std::string& fileFormat) {
  peer::PushedMessage m;
  m.fromAccountId = peer::kWangId;
  m.toType = peer::kToGroup;
  m.groupId = groupId;
  std::vector<std::string> members;
  for (const auto& g : service.school().data().at("groups").at(0).at("members"))
    members.push_back(g.get<std::string>());
  m.memberHash = peer::memberHash(members);
  m.msgType = kind;
  m.content = content;
  m.fileFormat = fileFormat;
  m.sendTimeMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                     platform::MainLoop::main().now().time_since_epoch())
                     .count();
  m.msgId = id;
  m.toAccountId = to;
  service.msg().push(m);
}

int rowOf(const ChatController& chat, const std::string& uuid) {
  for (size_t i = 0; i < chat.chatDataList().size(); ++i)
    if (chat.chatDataList()[i]->msgDetailItem->uuid == uuid) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<ChatTableViewCell> cellOf(const ChatController& chat, int row) {
  return std::dynamic_pointer_cast<ChatTableViewCell>(
      chat.layout()->tableView->cellForRow(ui::IndexPath{0, row}));
}

bool run(peer::Peer& service, std::ostream& out) {
  auto user = LoginedUser::getLoginedUser();
  if (!user || !user->accountId) return fail(out, "no logged-in user");
  const std::string me = *user->accountId;
  const std::string groupId =
      service.school().data().at("groups").at(0).value("groupId", std::string());
  if (!loginToMessageServer(service, me, kStepLimit))
    return fail(out, "the message client did not log in");

  // 1. The class group opens.
  auto chat = std::make_shared<ChatController>();
  chat->toId = groupId;
  chat->toType = 2;
  chat->groupType = 1;
  AppDelegate::getNavController()->push(chat, false);
  if (auto notice = ui::AlertView::top()) notice->press(1);

  // 2. The teacher's voice clip: unheard, played by a tap, heard.
  const std::string clip = peer::DemoSchool::dataFile("sample.amr");
  if (clip.empty()) return fail(out, "the peer has no sample clip");
  push(service, me, kVoiceId, groupId, MsgType::kVoice, clip, "amr");
  if (!wait([&] { return rowOf(*chat, kVoiceId) >= 0; })) return fail(out, "no voice row");
  const int voiceRow = rowOf(*chat, kVoiceId);
  auto cell = cellOf(*chat, voiceRow);
  if (!cell) return fail(out, "the voice row is not shown");
  out << "voice row: unheard mark " << (cell->unreadView->isHidden() ? "hidden" : "shown") << "\n";
  cell->soundsPlayBlcok(cell->soundsButton);
  out << "tapped: " << (chat->isPlaying() ? "playing" : "not playing") << ", heard in the store "
      << (MsgDetailDao::getMsgById(kVoiceId)->isReaded ? "yes" : "no") << ", unheard mark "
      << (cell->unreadView->isHidden() ? "hidden" : "shown") << "\n";
  if (!wait([&] { return !chat->isPlaying(); })) return fail(out, "the clip did not end");
  out << "the clip ended; animation " << (cell->playSoundTimer ? "running" : "stopped") << "\n";

  // 3. The teacher's text with a face, copied through the long-press menu.
  push(service, me, kTextId, groupId, MsgType::kText, "收到<img src='07'>", "");
  if (!wait([&] { return rowOf(*chat, kTextId) >= 0; })) return fail(out, "no text row");
  ui::Pasteboard::general().clear();
  if (auto text = cellOf(*chat, rowOf(*chat, kTextId))) {
    text->menuDidSelectBlock(ChatTableViewCell::kCopyCode);
  }
  out << "copied: " << ui::Pasteboard::general().string().value_or("(nothing)") << "\n";
  printScreen(out, chat->title() + " (chat)");

  // 4. The voice row deleted by swipe, its clip and its decoded twin with it.
  const auto stored = MsgDetailDao::getMsgById(kVoiceId);
  const std::string amr = stored ? stored->content.value_or("") : "";
  const bool hadFile = !amr.empty() && FileUtil::exists(amr, false);
  const size_t rows = chat->chatDataList().size();
  chat->commitEditingStyle(*chat->layout()->tableView, ui::EditingStyle::Delete,
                           ui::IndexPath{0, rowOf(*chat, kVoiceId)});
  // Earlier steps may have left rows in this group, so the step tells the change, not the count.
  const size_t left = chat->chatDataList().size();
  out << "voice row deleted: " << (left + 1 == rows ? "one row fewer" : "rows unchanged")
      << ", record " << (MsgDetailDao::hasMsgById(kVoiceId) ? "kept" : "gone") << ", clip "
      << (hadFile && !FileUtil::exists(amr, false) ? "removed" : "left") << "\n";
  return true;
}

}  // namespace

int demoChatRows(peer::Peer& service, std::ostream& out) {
  out << "\n== chat rows ==\n";
  auto nav = AppDelegate::getNavController();
  const auto screens = nav->viewControllers().size();
  const bool ok = run(service, out);
  MsgClientMng::sharedMsgClientMng().disConnect();
  while (nav->viewControllers().size() > screens) nav->pop(false);
  return ok ? 0 : 1;
}

}  // namespace ql::app
