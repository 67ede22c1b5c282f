// The demo's home-page step: the visitor's home page, then the class-charge teacher's after a
// login (the pending applications on the contacts tile, the class-chat badge rising when the peer
// pushes a message), then a parent's. Each page shows its tiles, its badges and how many banners
// passed the audience test. Every wait is on a real condition with a limit.
#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "account/LoginTask.h"
#include "app/Commands.h"
#include "msgclient/MsgClientMng.h"
#include "platform/Json.h"
#include "platform/ui/Describe.h"
#include "platform/ui/NavigationController.h"
#include "portal/SchoolViewControllerV2.h"
#include "portal/home/MessageTopCell.h"
#include "portal/home/ModuleIds.h"
#include "portal/home/SchoolViewControllerLayout.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "store/LoginedUser.h"
#include "testpeer/ChatWire.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

// Puts the app in the visitor state (logged out, no long connection, main frame on top), rebuilds
// the main frame and prints its home page once a banner arrives. It then logs in the teacher
// through `logInDemoAccount`, waits for the peer to count a new ready connection and for the
// contacts badge, and pushes a group message to see the class-chat badge change. The parent
// follows the same path. `badge` reads a tile's visible count by module id and is the condition
// every badge wait polls.
constexpr auto kStepLimit = std::chrono::seconds(5);
// Each account's push uses its own message id, so the parent's push is a new message and not a
// repeat of the teacher's.
const std::string kPushedId = "d3010100000000000000000000000033";
const std::string kParentPushedId = "d3010100000000000000000000000034";

bool fail(std::ostream& out, const std::string& what) { return stepFailed(out, "home", what); }

// Null when the main frame has no child controllers or its first one is not a
// `SchoolViewControllerV2`.
std::shared_ptr<SchoolViewControllerV2> homePage() {
  auto main = MainControllerV2::sharedMainController();
  if (main->viewControllers().empty()) return nullptr;
  return std::dynamic_pointer_cast<SchoolViewControllerV2>(main->viewControllers().front());
}

// Gives a " [n]" suffix for a visible badge and nothing for a hidden one, so the tile line reads
// like " 通讯录 [2] 班级群聊".
std::string badgeOf(const MessageTopCell& tile) {
  return tile.badge->isHidden() ? "" : " [" + tile.badge->currentTitle() + "]";
}

void printHome(std::ostream& out, const std::string& who, const SchoolViewControllerV2& page) {
  out << "\n== home page (" << who << ") ==\n";
  auto right = MainControllerV2::sharedMainController()->navigationItem().rightBarButtonItem();
  out << "right button: " << (right ? right->title : "none") << "\n";
  out << "banners for this user: " << page.banners().size()
      << " (page dots: " << page.carouselPage()->numberOfPages << ")\n";
  std::string tiles;
  int badges = 0;
  for (const auto& tile : page.schoolLayout()->tiles) {
    tiles += " " + tile->module.name + badgeOf(*tile);
    // Counts visible badges only, the same test that `badgeOf` uses.
    badges += !tile->badge->isHidden();
  }
  out << "tiles (" << page.schoolLayout()->tiles.size() << "):" << tiles << "\n";
  out << "badges: " << badges << "\n";
  out << ui::describe(page.schoolLayout()->container);
}

// Returns the first matching tile's title when its badge is visible. An empty string means the
// badge is hidden or no tile has the module id.
std::string badge(const SchoolViewControllerV2& page, const std::string& moduleId) {
  for (const auto& tile : page.schoolLayout()->tiles) {
    if (tile->module.moduleId == moduleId && !tile->badge->isHidden()) {
      return tile->badge->currentTitle();
    }
  }
  return "";
}

// A colleague writes to the class group; the home page's class-chat badge follows.
bool pushRaisesChatBadge(peer::Peer& service, const SchoolViewControllerV2& page,
                         const std::string& to, const std::string& msgId, std::ostream& out) {
  // The push is sent only after the client's login is accepted on the long connection.
  if (!waitFor([&] { return MsgClientMng::sharedMsgClientMng().rncfclient().isLoginAccepted(); },
               kStepLimit)) {
    return fail(out, "the home page started no long connection");
  }
  // Uses the demo school's first group. `at` throws if "groups" or its first entry is missing.
  const Json& group = service.school().data().at("groups").at(0);
  std::vector<std::string> members;
  for (const auto& m : group.at("members")) members.push_back(m.get<std::string>());
  const std::string before = badge(page, ModuleIds::kClassChat);
  peer::PushedMessage push;
  push.fromAccountId = peer::kLiId;
  push.toType = peer::kToGroup;
  push.groupId = group.value("groupId", "");
  push.memberHash = peer::memberHash(members);
  push.content = "周五下午开班会";
  push.sendTimeMs = 1'773'187'200'000;
  push.msgId = msgId;
  push.toAccountId = to;
  service.msg().push(push);
  // This waits for any change in the badge. The rise is measured below: from none to "1" gives 1,
  // and from "2" to "3" also gives 1. `stoi` throws if the title is not a number.
  if (!waitFor([&] { return badge(page, ModuleIds::kClassChat) != before; }, kStepLimit)) {
    return fail(out, "the class-chat badge did not rise");
  }
  const std::string after = badge(page, ModuleIds::kClassChat);
  out << "\npeer pushes a class-group message: 班级群聊 badge "
      << (before.empty() ? "none" : before) << " -> " << after << "\n";
  const int rise = std::stoi(after) - (before.empty() ? 0 : std::stoi(before));
  // A rise other than one prints "no" but does not fail the step.
  out << "班级群聊 badge rose by one: " << (rise == 1 ? "yes" : "no") << "\n";
  return true;
}

bool run(peer::Peer& service, std::ostream& out) {
  auto nav = AppDelegate::getNavController();
  auto main = MainControllerV2::sharedMainController();
  // Logout and disconnect come before the rebuild, so the page is built for a visitor. `main` is
  // pushed only when popping did not bring it to the top.
  if (LoginedUser::isLogined()) LoginedUser::logout();
  MsgClientMng::sharedMsgClientMng().disConnect();
  nav->popTo(main, false);
  if (nav->topViewController() != main) nav->push(main, false);
  main->setupMainController();
  auto page = homePage();
  if (!page || !page->schoolLayout()) return fail(out, "no home page on the main frame");
  if (!waitFor([&] { return !page->banners().empty(); }, kStepLimit)) {
    return fail(out, "no banner for the visitor");
  }
  printHome(out, "visitor", *page);

  // The class-charge teacher: the long connection, the pending applications, the chat badge.
  const size_t ready = service.msg().readyCount();
  if (!logInDemoAccount(service, peer::kWangId, "home", out)) return false;
  // The page is fetched again because the login ran `setupMainController` once more.
  page = homePage();
  if (!waitFor([&] { return service.msg().readyCount() > ready; }, kStepLimit)) {
    return fail(out, "the home page started no long connection");
  }
  if (!waitFor([&] { return !badge(*page, ModuleIds::kContacts).empty(); }, kStepLimit)) {
    return fail(out, "no pending-application badge");
  }
  printHome(out, LoginedUser::getLoginedUser()->name.value_or("") + ", class-charge teacher",
            *page);
  out << "通讯录 badge (pending applications): " << badge(*page, ModuleIds::kContacts) << "\n";
  if (!pushRaisesChatBadge(service, *page, peer::kWangId, kPushedId, out)) return false;

  // A parent, the same way.
  LoginedUser::logout();
  // Disconnecting after logout keeps the teacher's long connection from carrying over to the
  // parent.
  MsgClientMng::sharedMsgClientMng().disConnect();
  if (!logInDemoAccount(service, peer::kZhangId, "home", out)) return false;
  page = homePage();
  if (!waitFor([&] { return !page->banners().empty(); }, kStepLimit)) {
    return fail(out, "no banner for the parent");
  }
  printHome(out, LoginedUser::getLoginedUser()->name.value_or("") + ", parent", *page);
  if (!pushRaisesChatBadge(service, *page, peer::kZhangId, kParentPushedId, out)) return false;
  MsgClientMng::sharedMsgClientMng().disConnect();
  return true;
}

}  // namespace

// Kept outside the unnamed namespace so other steps can log in a demo account by id. `answered` is
// separate from `users` so that a refusal ends the wait at once and then fails as "login refused".
// From the offered users it takes the one with the requested account id, saves it as the logged-in
// user and rebuilds the main frame for that user.
bool logInDemoAccount(peer::Peer& service, const std::string& accountId, const std::string& step,
                      std::ostream& out) {
  const auto entry = service.school().user(accountId);
  if (!entry) return stepFailed(out, step, "no such account in the demo school");
  std::optional<LoginTask::Users> users;
  bool answered = false;
  std::make_shared<LoginTask>()->doLoginByUsername(
      entry->value("username", ""), service.school().password(accountId),
      [&](bool ok, std::optional<LoginTask::Users> list) {
        answered = true;
        if (ok) users = std::move(list);
      });
  if (!waitFor([&] { return answered; }, kStepLimit) || !users) {
    return stepFailed(out, step, "login refused");
  }
  for (const auto& user : *users) {
    if (user->accountId != accountId) continue;
    LoginedUser::setLoginedUserAndSaveToFile(user);
    MainControllerV2::sharedMainController()->setupMainController();
    return true;
  }
  return stepFailed(out, step, "the login did not offer the account");
}

// Maps the step's result to the command's exit code: 0 on success, 1 on failure.
int demoHome(peer::Peer& service, std::ostream& out) { return run(service, out) ? 0 : 1; }

}  // namespace ql::app
