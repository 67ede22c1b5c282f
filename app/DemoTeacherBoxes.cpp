// The demo's teacher's boxes: after the class notice of the compose step, the logged-in class
// teacher opens the hub "老师说" (rows by duties, the new notice on "班级通知"), then taps
// "班级通知" and sees the notice outbox, whose first row is that notice with its receivers, text
// and the peer's read report as a badge. Every wait is on a real condition.
#include <chrono>
#include <memory>
#include <ostream>

#include "app/Commands.h"
#include "messages/boxes/MessageCell.h"
#include "messages/boxes/OutboxList.h"
#include "messages/boxes/PagedMessageListLayout.h"
#include "messages/boxes/TeacherSayPage.h"
#include "messages/compose/Message.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"

namespace ql::app {
namespace {

constexpr auto kStepLimit = std::chrono::seconds(5);

bool fail(std::ostream& out, const std::string& what) {
  return stepFailed(out, "teacher's boxes", what);
}

bool run(std::ostream& out) {
  auto nav = AppDelegate::getNavController();
  auto hub = std::make_shared<TeacherSayPage>();
  nav->push(hub, false);
  if (!waitFor([&] { return hub->loaded(); }, kStepLimit))
    return fail(out, "the hub's newest messages did not arrive");
  if (hub->faild()) return fail(out, "the hub's request failed");
  ui::View::runPendingPasses();
  printScreen(out, "老师说 (teacher's hub)");
  auto notice = std::dynamic_pointer_cast<MessageCell>(
      hub->tableView()->cellForRow({0, TeacherSayPage::kNoticeRow}));
  if (!notice) return fail(out, "the hub shows no 班级通知 row");
  out << "班级通知 row: " << notice->title2->text << "\n";

  out << "\n(taps 班级通知)\n";
  ui::driver::selectRow(hub->tableView(), {0, TeacherSayPage::kNoticeRow});
  auto outbox = std::dynamic_pointer_cast<NoticeOutbox>(nav->topViewController());
  if (!outbox) return fail(out, "the class-notice outbox did not open");
  if (!waitFor([&] { return outbox->messageArray() && !outbox->loading(); }, kStepLimit))
    return fail(out, "the outbox's first page did not arrive");
  waitFor([&] { return nav->topViewController() == outbox && outbox->isVisible(); }, kStepLimit);
  ui::View::runPendingPasses();
  printScreen(out, "发件箱－班级通知 (class-notice outbox)");
  auto first =
      std::dynamic_pointer_cast<MessageCell>(outbox->layout()->msgTableView->cellForRow({0, 0}));
  if (!first) return fail(out, "the outbox shows no row");
  out << "first row: " << first->title1->text << " | " << first->title2->text << " | badge "
      << (first->readReportBtn->isHidden() ? "none" : first->readReportBtn->currentTitle()) << "\n";
  nav->pop(false);
  nav->pop(false);
  return true;
}

}  // namespace

int demoTeacherBoxes(peer::Peer&, std::ostream& out) { return run(out) ? 0 : 1; }

}  // namespace ql::app
