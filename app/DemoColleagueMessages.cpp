// The demo's colleague messages: the demo teacher opens the colleague inbox "收件箱－同事留言"
// (the first page of the demo school's messages), opens the newest message, whose read flag
// reaches the peer, then pulls the inbox's second page and opens the outbox "发件箱－同事留言".
// Every wait is on a real condition.
#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>

#include "app/Commands.h"
#include "messages/boxes/MessageCell.h"
#include "messages/boxes/MessageInbox.h"
#include "messages/boxes/MessageViewController.h"
#include "messages/boxes/OutboxList.h"
#include "messages/boxes/PagedMessageListLayout.h"
#include "messages/compose/Message.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "store/LoginedUser.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/MessageBoxRoutes.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

constexpr auto kStepLimit = std::chrono::seconds(5);

bool fail(std::ostream& out, const std::string& what) {
  return stepFailed(out, "colleague messages", what);
}

// Waits up to the five-second step limit for the list to hold a message array with no load in
// progress; false means the page never arrived in time, and the inbox and outbox both use this one
// check.
bool loaded(const std::shared_ptr<PagedMessageList>& list) {
  return waitFor([&] { return list->messageArray() && !list->loading(); }, kStepLimit);
}

// What the app's outermost screen presents (details are presented over the whole app).
std::shared_ptr<ui::NavigationController> presentedNav() {
  // The detail is presented over the whole app rather than pushed on this stack, so the search
  // climbs parent links to the outermost screen and casts what that screen presents; it yields
  // null when nothing is presented or the presented screen is not a navigation controller.
  ui::ViewController::Ptr top = AppDelegate::getNavController();
  while (auto p = top->parentViewController()) top = p;
  return std::dynamic_pointer_cast<ui::NavigationController>(top->presentedViewController());
}

// Section 0 only; null when the row has no cell drawn or the cell is not a MessageCell.
std::shared_ptr<MessageCell> rowCell(const std::shared_ptr<PagedMessageList>& list, int row) {
  return std::dynamic_pointer_cast<MessageCell>(list->layout()->msgTableView->cellForRow({0, row}));
}

bool run(peer::Peer& service, std::ostream& out) {
  auto nav = AppDelegate::getNavController();
  auto inbox = std::make_shared<MessageInbox>();
  nav->push(inbox, false);
  if (!loaded(inbox)) return fail(out, "the inbox's first page did not arrive");
  // Pending view passes run before the screen is printed and its first cell read.
  ui::View::runPendingPasses();
  printScreen(out, "收件箱－同事留言 (colleague inbox)");
  auto first = rowCell(inbox, 0);
  if (!first) return fail(out, "the inbox shows no row");
  out << "inbox rows: " << inbox->messageArray()->size() << ", first: " << first->title1->text
      << " | " << first->title2->text << "\n";

  out << "\n(opens the newest message)\n";
  // The id is read before the tap, from the array's front, which row 0 shows.
  const std::string id = inbox->messageArray()->front()->messageId;
  ui::driver::selectRow(inbox->layout()->msgTableView, {0, 0});
  auto presented = presentedNav();
  auto detail =
      presented ? std::dynamic_pointer_cast<MessageViewController>(presented->topViewController())
                : nullptr;
  if (!detail) return fail(out, "the message's detail did not open");
  auto boxes = peer::MessageBoxes::of(service.http());
  const auto flagged = [&] {
    const auto flags = boxes->readFlags();
    return std::find(flags.begin(), flags.end(), id) != flags.end();
  };
  // Both conditions must hold: the peer lists the id among its read flags and the detail no longer
  // has its read-flag request in flight.
  if (!waitFor([&] { return flagged() && !detail->readFlagInFlight(); }, kStepLimit))
    return fail(out, "the read flag did not reach the peer");
  ui::View::runPendingPasses();
  printScreen(out, "详细信息 (colleague message)");
  out << detail->layout()->senderLabel->text << " | " << detail->layout()->kindLabel->text
      << " | read flag at the peer: yes\n";
  // The detail is dismissed before the inbox's next page is pulled.
  presented->dismiss(false);

  out << "\n(pulls the inbox's next page)\n";
  // The second page is judged by growth, not by a fixed count: with 10 rows before, more than 10
  // must follow.
  const size_t before = inbox->messageArray()->size();
  inbox->refresh(true);
  if (!loaded(inbox) || inbox->messageArray()->size() <= before)
    return fail(out, "the inbox's second page did not arrive");
  out << "inbox rows after the second page: " << inbox->messageArray()->size() << "\n";

  out << "\n(taps 发件箱)\n";
  inbox->sendBox();
  // The outbox is expected on top of the same stack; any other screen casts to null and the step
  // fails.
  auto outbox = std::dynamic_pointer_cast<MessageOutbox>(nav->topViewController());
  if (!outbox || !loaded(outbox)) return fail(out, "the outbox's first page did not arrive");
  waitFor([&] { return outbox->isVisible(); }, kStepLimit);
  ui::View::runPendingPasses();
  printScreen(out, "发件箱－同事留言 (colleague outbox)");
  auto sent = rowCell(outbox, 0);
  if (!sent) return fail(out, "the outbox shows no row");
  out << "outbox first row: " << sent->title1->text << " | " << sent->title2->text << "\n";
  // The two pops take off the outbox, then the inbox, leaving the stack as it was before the step.
  nav->pop(false);
  nav->pop(false);
  return true;
}

}  // namespace

int demoColleagueMessages(peer::Peer& service, std::ostream& out) {
  // The demo teacher is the logged-in user for this step; whoever was logged in comes back.
  auto before = LoginedUser::getLoginedUser();
  auto teacher = std::make_shared<LoginedUser>();
  teacher->accountId = peer::kWangId;
  teacher->name = "王芳";
  // Set before the run so every request in the step goes out as the demo teacher.
  LoginedUser::setLoginedUser(teacher);
  const bool ok = run(service, out);
  LoginedUser::setLoginedUser(before);
  return ok ? 0 : 1;
}

}  // namespace ql::app
