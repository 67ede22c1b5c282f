// The demo's contacts: the demo teacher opens the contacts screen "班级私聊", types a search on
// the colleagues' tab, picks the two colleagues it shows and confirms; the local message server
// creates the group over the long connection and its chat opens; then the chat's members page.
// Every wait is on a real condition.
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>

#include "account/LoginTask.h"
#include "app/Commands.h"
#include "chat/ChatController.h"
#include "chat/ChatMemberController.h"
#include "contacts/ContactViewController.h"
#include "contacts/ContactViewControllerLayout.h"
#include "foundation/TabMenuView.h"
#include "msgclient/MsgClientMng.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "store/LoginedUser.h"
#include "store/UserDao.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

constexpr auto kStepLimit = std::chrono::seconds(5);

bool wait(const std::function<bool()>& done) { return waitFor(done, kStepLimit); }
bool fail(std::ostream& out, const std::string& what) { return stepFailed(out, "contacts", what); }

std::shared_ptr<LoginedUser> teacherRecord(peer::Peer& service) {
  std::optional<std::shared_ptr<LoginedUser>> found;
  const auto entry = service.school().user(peer::kWangId);
  if (!entry) return nullptr;
  std::make_shared<LoginTask>()->doLoginByUsername(
      entry->value("username", ""), service.school().password(peer::kWangId),
      [&](bool ok, std::optional<LoginTask::Users> users) {
        found = nullptr;
        if (!ok || !users) return;
        for (const auto& u : *users)
          if (u->accountId == peer::kWangId) found = u;
      });
  wait([&] { return found.has_value(); });
  return found.value_or(nullptr);
}

// Every row of the shown tab, in table order.
std::vector<ui::IndexPath> shownRows(ContactViewController& screen) {
  std::vector<ui::IndexPath> rows;
  auto& table = *screen.layout()->contactTableView;
  for (int s = 0; s < screen.numberOfSections(table); ++s)
    for (int r = 0; r < screen.numberOfRows(table, s); ++r) rows.push_back({s, r});
  return rows;
}

bool run(peer::Peer& service, std::ostream& out) {
  auto nav = AppDelegate::getNavController();
  if (!loginToMessageServer(service, peer::kWangId, kStepLimit))
    return fail(out, "the message client did not log in");

  // 1. The contacts screen.
  auto screen = std::make_shared<ContactViewController>();
  screen->showType = 1;
  nav->push(screen, false);
  if (!wait([&] { return screen->layout() != nullptr; }))
    return fail(out, "the address book did not load");
  printScreen(out, screen->title() + " (contacts)");
  out << "tabs:";
  for (const auto& t : screen->tabNames()) out << " " << t;
  out << "\n";

  // 2. A search on the colleagues' tab, two picks and "确定".
  screen->layout()->tabMenuView->selectedAtIndex(2);
  screen->layout()->topSearchTextView->setText("i");
  screen->textFieldDidChange(*screen->layout()->topSearchTextView);
  screen->groupChatButtonClick();
  const auto rows = shownRows(*screen);
  out << "search \"i\" on " << screen->tabNames()[2] << ": " << rows.size() << " row(s)\n";
  for (const auto& ip : rows) screen->didSelectRow(*screen->layout()->contactTableView, ip);
  out << "picked:";
  for (const auto& n : screen->selectNames()) out << " " << n;
  out << "\n";
  const size_t creates = service.msg().chat().groupCreates().size();
  screen->okButtonClick();
  if (!wait([&] {
        auto chat = std::dynamic_pointer_cast<ChatController>(nav->topViewController());
        return chat && chat->toType == 2;
      }))
    return fail(out, "the group chat did not open");
  const auto requests = service.msg().chat().groupCreates();
  if (requests.size() != creates + 1) return fail(out, "no group creation reached the server");
  out << "group created over the long connection: " << requests.back().members.size()
      << " members, name \"" << requests.back().name << "\"\n";

  // 3. The chat on the new group, then its members page.
  auto chat = std::dynamic_pointer_cast<ChatController>(nav->topViewController());
  if (auto notice = ui::AlertView::top()) notice->press(1);
  printScreen(out, chat->title() + " (group chat)");
  // The page shows the members this phone knows: the client fetches them after the creation.
  const auto memberIds = requests.back().members;
  if (!wait([&] { return UserDao::getUsersByAccountIds(memberIds).size() == memberIds.size(); }))
    return fail(out, "the members were not fetched");
  auto members = std::make_shared<ChatMemberController>();
  members->groupId = chat->toId;
  members->chatController = chat;
  nav->push(members, false);
  if (!wait([&] { return members->layout() != nullptr; }))
    return fail(out, "the members page stayed empty");
  printScreen(out, members->title());
  out << "members shown: " << members->members().size() << "\n";
  return true;
}

}  // namespace

int demoContacts(peer::Peer& service, std::ostream& out) {
  out << "\n== contacts ==\n";
  auto nav = AppDelegate::getNavController();
  const auto screens = nav->viewControllers().size();
  const auto before = LoginedUser::getLoginedUser();
  auto teacher = teacherRecord(service);
  if (!teacher) return fail(out, "the teacher's login"), 1;
  // Memory only: the record file keeps whoever was logged in.
  LoginedUser::setLoginedUser(teacher);
  const bool ok = run(service, out);
  MsgClientMng::sharedMsgClientMng().disConnect();
  while (nav->viewControllers().size() > screens) nav->pop(false);
  LoginedUser::setLoginedUser(before);
  return ok ? 0 : 1;
}

}  // namespace ql::app
