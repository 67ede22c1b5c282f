// The demo's parent's side of school-home messages, after the teacher's class notice: whoever is
// logged in logs out, a parent of that class logs in on the login screen, an opened "NOTICE" push
// brings the parent's hub through the shell's routing, the notice is opened (and so signed for),
// "返回" shows it signed, a second message is signed with its button, and the exam-score query
// shows the child's first page. Every screen passed is printed; every wait is on a real condition.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>

#include "account/LoginViewController.h"
#include "account/LoginViewControllerLayout.h"
#include "app/Commands.h"
#include "foundation/NavigationStyleUtil.h"
#include "messages/boxes/ExamScoreViewController.h"
#include "messages/boxes/MessageCell.h"
#include "messages/boxes/MessageDetailBase.h"
#include "messages/boxes/MessageDetailLayout.h"
#include "messages/boxes/TeacherSay4Parent.h"
#include "messages/boxes/TeacherSay4ParentLayout.h"
#include "messages/compose/Message.h"
#include "platform/services/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "store/LoginedUser.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/ParentHubRoutes.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

// Every wait in this step is bounded by this limit, and a wait that runs out makes its step fail.
constexpr auto kStepLimit = std::chrono::seconds(10);
// The hub's messages are compared with this text by full string equality, so any difference in
// wording means the notice is not found and the step fails.
constexpr const char* kNotice = "本周五下午三点召开家长会，请准时参加。";

// Hands the condition to waitFor with the step limit. Callers treat false as a timeout.
bool wait(const std::function<bool()>& done) { return waitFor(done, kStepLimit); }
// Reports under the step name "parent's hub", and every caller returns the result directly as its
// own.
bool fail(std::ostream& out, const std::string& what) {
  return stepFailed(out, "parent's hub", what);
}

// Walks the day sections in order and the rows within each, returning the first message that
// matches. For example, a match in day 1, row 2 gives IndexPath{1, 2}. With no match, or with no
// days at all, the result is nullopt.
std::optional<ui::IndexPath> rowOf(const TeacherSay4Parent& hub,
                                   const std::function<bool(const Message&)>& match) {
  const auto& days = hub.days();
  for (size_t s = 0; s < days.size(); ++s)
    for (size_t r = 0; r < days[s].messages.size(); ++r)
      if (match(*days[s].messages[r]))
        return ui::IndexPath{static_cast<int>(s), static_cast<int>(r)};
  return std::nullopt;
}

// Pending layout passes run first so the table reflects the current data. Only when the row still
// has no cell is it scrolled into view, without animation, and asked for again. The result is null
// if there is still no cell or the cell is not a MessageCell.
std::shared_ptr<MessageCell> cellAt(const TeacherSay4Parent& hub, ui::IndexPath ip) {
  auto table = hub.layout()->tableView;
  ui::View::runPendingPasses();
  if (!table->cellForRow(ip)) table->scrollToRow(ip, ui::ScrollPosition::Bottom, false);
  return std::dynamic_pointer_cast<MessageCell>(table->cellForRow(ip));
}

// A row counts as signed only when the signed marker shows and the sign button is hidden. A
// missing cell counts as not signed.
bool shownSigned(const TeacherSay4Parent& hub, ui::IndexPath ip) {
  auto cell = cellAt(hub, ip);
  return cell && !cell->signedBtn->isHidden() && cell->signBtn->isHidden();
}

// What the app's outermost screen presents (details are presented over the whole app).
ui::ViewController::Ptr presented() {
  // The parents are climbed first because presentedViewController is read from the outermost
  // controller. The result is null when nothing is presented, which the wait after 返回 relies on.
  ui::ViewController::Ptr top = AppDelegate::getNavController();
  while (auto p = top->parentViewController()) top = p;
  return top->presentedViewController();
}

bool loginParent(peer::Peer& service, std::ostream& out) {
  auto nav = AppDelegate::getNavController();
  auto main = MainControllerV2::sharedMainController();
  // Whoever is logged in is logged out first, so that the login below is the parent's own.
  if (LoginedUser::isLogined()) {
    out << "\n(" << LoginedUser::getLoginedUser()->name.value_or("") << " logs out)\n";
    LoginedUser::logout();
  }
  // The main controller must sit under the login screen: if it is already on the stack, the stack
  // pops down to it; otherwise the stack is cleared to its root and it is pushed.
  const auto& stack = nav->viewControllers();
  if (std::find(stack.begin(), stack.end(), main) != stack.end()) {
    nav->popTo(main, false);
  } else {
    nav->popToRoot(false);
    nav->push(main, false);
  }
  main->setupMainController();
  // A parent missing from the demo school fails the step before any screen is touched.
  const auto user = service.school().user(peer::kZhangId);
  if (!user) return fail(out, "no such parent in the demo school");
  auto login = std::make_shared<LoginViewController>();
  nav->push(login, false);
  auto& l = *login->layout();
  // The login screen may open in verify-code mode, so it is switched to password login before the
  // username and password fields are used.
  if (login->isVerifyCodeLogin) login->normalLogin(nullptr);
  // The field remembers the last user's name.
  ui::driver::clear(l.usernameEdit);
  // The password field is cleared too, so the typed password is the only text in it.
  ui::driver::clear(l.passwordEdit);
  ui::driver::type(l.usernameEdit, user->value("username", ""));
  ui::driver::type(l.passwordEdit, service.school().password(peer::kZhangId));
  ui::driver::tap(l.loginBtn);
  out << "(" << user->value("username", "") << " logs in on the login screen)\n";
  // Only a timeout fails here. Whether the login worked is judged by the account check below.
  if (!wait([&] { return !login->loading(); })) return fail(out, "no reply to the login");
  // If the login screen raised its picker, its current choice is confirmed with the OK button
  // before the screen is expected to go away.
  if (!l.uIPickerView->isHidden()) ui::driver::tap(l.uIPickerViewBarOkBtn);
  wait([&] { return login->appearanceState() == ui::AppearanceState::Disappeared; });
  auto me = LoginedUser::getLoginedUser();
  // Success means the logged-in account id is kZhangId, so a login as anyone else also fails.
  if (!me || me->accountId != peer::kZhangId) return fail(out, "the parent is not logged in");
  return true;
}

bool run(peer::Peer& service, std::ostream& out) {
  if (!loginParent(service, out)) return false;
  auto nav = AppDelegate::getNavController();

  out << "\n(the parent opens a push with pushType NOTICE)\n";
  auto& app = platform::Application::shared();
  // The app is made Inactive before the push arrives, as for a push opened from outside the app.
  app.setApplicationState(platform::ApplicationState::Inactive);
  app.receiveRemoteNotification(Json{{"pushType", "NOTICE"}});
  std::shared_ptr<TeacherSay4Parent> hub;
  // The wait ends only when the top screen is a TeacherSay4Parent that has appeared and finished
  // loading, so its days are filled before rowOf reads them.
  if (!wait([&] {
        hub = std::dynamic_pointer_cast<TeacherSay4Parent>(nav->topViewController());
        return hub && hub->appearanceState() == ui::AppearanceState::Appeared && !hub->loading();
      }))
    return fail(out, "the push did not open the parent's hub");
  printScreen(out, "老师说 (parent's hub)");

  auto notice = rowOf(*hub, [](const Message& m) { return m.content == kNotice; });
  if (!notice) return fail(out, "the teacher's notice is not in the hub");
  const auto& m =
      *hub->days()[static_cast<size_t>(notice->section)].messages[static_cast<size_t>(notice->row)];
  out << "row: " << m.fromUserName << " " << m.creationTime << " "
      << (m.readed ? "已签收" : "待签收") << "\n";
  // The id is copied into a string so it stays usable whatever later happens to the hub's days.
  // noticeRecord holds the record's own pointer so its readed flag can be polled below.
  const std::string noticeId = m.messageId;
  const auto noticeRecord =
      hub->days()[static_cast<size_t>(notice->section)].messages[static_cast<size_t>(notice->row)];
  out << "\n(taps the notice)\n";
  if (!ui::driver::selectRow(hub->layout()->tableView, *notice))
    return fail(out, "the notice row cannot be selected");

  // Asks the peer for the parent's receipt flags on every call, so each poll of a wait sees the
  // peer's current state.
  auto signedFor = [&](const std::string& id) {
    for (const auto& f : peer::receiptFlags(service.http(), peer::kZhangId))
      if (f == id) return true;
    return false;
  };
  std::shared_ptr<MessageDetailBase> detail;
  // The detail is taken as the first controller of a navigation controller presented over the app.
  // detail is stored as a side effect, for use after the wait.
  auto detailShown = [&] {
    auto shown = std::dynamic_pointer_cast<ui::NavigationController>(presented());
    if (!shown || shown->viewControllers().empty()) return false;
    detail = std::dynamic_pointer_cast<MessageDetailBase>(shown->viewControllers().front());
    return detail && detail->appearanceState() == ui::AppearanceState::Appeared;
  };
  if (!wait(detailShown)) return fail(out, "the notice detail did not open");
  // Signing is checked on both sides: the peer holds a receipt for the id, and the local record is
  // marked readed.
  if (!wait([&] { return signedFor(noticeId) && noticeRecord->readed; }))
    return fail(out, "the notice was not signed for");
  printScreen(out, "详细信息 (notice detail)");
  const auto& card = *detail->layout();
  out << "detail: " << card.senderLabel->text << " | " << card.kindLabel->text << " | "
      << card.contentLabel->text << "\n";
  out << "signed for at the peer: yes\n";

  out << "\n(taps 返回)\n";
  // The left bar button's TouchUpInside action is sent directly; this is the 返回 button.
  detail->navigationItemWraper()->leftBtn->sendActions(ui::ControlEvent::TouchUpInside);
  // The detail counts as closed once nothing is presented and the hub has appeared again.
  if (!wait(
          [&] { return !presented() && hub->appearanceState() == ui::AppearanceState::Appeared; }))
    return fail(out, "the detail did not close");
  printScreen(out, "老师说 (after 返回)");
  out << "notice row: " << (shownSigned(*hub, *notice) ? "已签收" : "待签收") << "\n";

  // The second message is the first unread one with a non-empty id other than the notice. The id
  // is needed later to find its receipt at the peer.
  auto second = rowOf(*hub, [&](const Message& x) {
    return !x.readed && !x.messageId.empty() && x.messageId != noticeId;
  });
  if (!second) return fail(out, "no second unsigned message");
  const auto& secondMessage =
      *hub->days()[static_cast<size_t>(second->section)].messages[static_cast<size_t>(second->row)];
  const std::string secondId = secondMessage.messageId;
  out << "\n(taps 待签收 on \"" << secondMessage.title << "\")\n";
  // cellAt may scroll the row into view. press failing, or a missing cell, ends the step.
  auto cell = cellAt(*hub, *second);
  if (!cell || !ui::driver::press(cell->signBtn))
    return fail(out, "the sign button cannot be tapped");
  // Three things must hold together: the hub has finished its reload, the peer holds the receipt,
  // and the row shows as signed.
  if (!wait([&] { return !hub->loading() && signedFor(secondId) && shownSigned(*hub, *second); }))
    return fail(out, "the second message was not signed");
  printScreen(out, "老师说 (second message signed)");
  out << "second row: 已签收\n";

  out << "\n(opens 成绩查询)\n";
  auto scores = std::make_shared<ExamScoreViewController>();
  nav->push(scores, false);
  // An empty first page counts as a failure, as does a timeout.
  if (!wait([&] { return !scores->loading() && !scores->examArray().empty(); }))
    return fail(out, "no exam scores");
  printScreen(out, "成绩查询 (exam-score query)");
  out << "exam-score query: " << scores->examArray().size() << " exam(s) on the first page\n";
  // The two pops remove the score screen and then the hub.
  nav->pop(false);
  nav->pop(false);
  return true;
}

}  // namespace

// Returns 0 on success and 1 on any failed step.
int demoParentHub(peer::Peer& service, std::ostream& out) { return run(service, out) ? 0 : 1; }

}  // namespace ql::app
