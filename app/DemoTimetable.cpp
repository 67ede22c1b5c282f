// The demo's timetable step: the logged-in class-charge teacher opens "课程表" (pushed directly,
// as the home page's tile would push it), switches to a class with the picker, taps a slot,
// chooses another subject in the slot editor and saves; the timetable reloads the class and shows
// the change. Then a demo parent, logged in for the step, sees the child's timetable and the
// month's attendance "平安签到"; the teacher is current again at the end. Every wait is on what
// the screen shows, with a limit; a failure prints what is missing.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "account/LoginTask.h"
#include "app/Commands.h"
#include "platform/loop/MainLoop.h"
#include "platform/ui/Describe.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "store/LoginedUser.h"
#include "testpeer/Peer.h"
#include "timetable/CourseCell.h"
#include "timetable/CourseModifyViewController.h"
#include "timetable/CourseModifyViewControllerLayout.h"
#include "timetable/CourseTableViewController.h"
#include "timetable/CourseTableViewControllerLayout.h"
#include "timetable/ScheduleRecordViewController.h"

namespace ql::app {
namespace {

// Every wait() below gives up after this limit.
constexpr auto kStepLimit = std::chrono::seconds(5);
// The demo parent's account id. Its username and password are read from the peer's school data,
// not typed here.
const std::string kParent = "a1000000000000000000000000000004";

// Runs the main loop until done holds or the limit passes; false on timeout.
bool wait(const std::function<bool()>& done) {
  return platform::MainLoop::main().runUntil(done, kStepLimit);
}

// Prints the missing piece and returns false, so callers can return it directly.
bool fail(std::ostream& out, const std::string& what) {
  out << "timetable step failed: " << what << "\n";
  return false;
}

// The slot of Monday's first lesson as the grid shows it: "语文 (王芳)".
std::string mondayFirst(const std::shared_ptr<CourseTableViewController>& screen) {
  // Cell (1, 1) of the grid is read as Monday's first lesson. With no cell or title label the
  // result is "-", and the subtitle is added only when present.
  auto cell = std::dynamic_pointer_cast<CourseCell>(screen->layout()->gridView->cellAt(1, 1));
  if (!cell || !cell->titleLabel) return "-";
  return cell->titleLabel->text +
         (cell->subTitleLabel ? " (" + cell->subTitleLabel->text + ")" : "");
}

void print(std::ostream& out, const std::string& title,
           const std::shared_ptr<ui::ViewController>& s) {
  out << "\n== " << title << " ==\n" << ui::describe(s);
}

// The teacher's classes as the demo school lists them.
std::vector<Clazz> classesOf(const peer::Peer& service, const std::string& accountId) {
  // Walks the demo school's accounts for the one with this id. For each course, the matching class
  // is searched across all grades. An unknown id yields an empty list, and the fourth field of
  // each entry stays empty.
  std::vector<Clazz> out;
  for (const auto& a : service.school().data()["accounts"]) {
    if (a["user"].value("accountId", "") != accountId) continue;
    for (const auto& course : a.value("courses", Json::array())) {
      for (const auto& g : service.school().data()["grades"])
        for (const auto& c : g["classes"])
          if (c["classId"] == course["classId"])
            out.push_back(
                {g.value("gradeId", ""), c.value("classId", ""), c.value("className", ""), {}});
    }
  }
  return out;
}

bool teacherEditsASlot(peer::Peer& service, std::ostream& out) {
  auto user = LoginedUser::getLoginedUser();
  if (!user || !user->isClassChargeTeacherBOOL()) return fail(out, "no class-charge teacher");
  auto nav = AppDelegate::getNavController();
  auto screen = std::make_shared<CourseTableViewController>();
  // Role and classes are set before the push so the first load already uses them.
  screen->isTeacher = user->isTeacher();
  screen->classArray = classesOf(service, user->accountId.value_or(""));
  nav->push(screen, false);
  if (!wait([&] { return !screen->loading() && !screen->courseArray().empty(); }))
    return fail(out, "the personal timetable did not arrive");
  print(out, "课程表 (" + user->name.value_or("") + ")", screen);
  out << "personal timetable " << screen->title() << ": 星期一 第1节 " << mondayFirst(screen)
      << "\n";

  auto& l = *screen->layout();
  // The right bar item opens the class picker; its OK button applies the turned row.
  ui::driver::tapBarItem(screen->navigationItem().rightBarButtonItem());
  ui::driver::turnPicker(l.classPickerView, 1);
  ui::driver::tap(l.pickerViewBarOKBtn);
  // The wait is on the class timetable's known content, "语文 (王芳)", plus a loaded subject list,
  // which the slot editor needs.
  if (!wait(
          [&] { return mondayFirst(screen) == "语文 (王芳)" && !screen->subjectsArray().empty(); }))
    return fail(out, "the class timetable did not arrive");
  out << "class timetable " << screen->title() << ": 星期一 第1节 " << mondayFirst(screen) << ", "
      << screen->subjectsArray().size() << " subjects\n";

  // Selecting the slot presents the editor modally. Advancing the loop by one transition lets the
  // presentation finish before the deck controller is asked for it.
  l.gridView->userSelect(1, 1);
  platform::MainLoop::main().advance(ui::kTransitionSeconds);
  auto modal = std::dynamic_pointer_cast<ui::NavigationController>(
      AppDelegate::getDeckController()->presentedViewController());
  auto editor =
      modal ? std::dynamic_pointer_cast<CourseModifyViewController>(modal->topViewController())
            : nullptr;
  if (!editor) return fail(out, "the slot editor did not open");
  print(out, "slot editor " + editor->pageTitle(), modal);
  // Scans every subject; the last one named 数学 wins, and -1 stays when there is none.
  int maths = -1;
  for (size_t i = 0; i < editor->subjectsArray.size(); ++i)
    if (editor->subjectsArray[i].name == "数学") maths = static_cast<int>(i);
  if (maths < 0) return fail(out, "the class offers no 数学");
  ui::driver::selectRow(editor->layout()->subjectTableView, {0, maths});
  out << "editor " << editor->pageTitle() << ": current " << editor->currentCourse.value_or("-")
      << ", chooses " << editor->selSubjectName().value_or("-") << "\n";
  // The editor's right bar item saves. The wait ends only when the screen has left modify mode and
  // the slot reads the new subject and teacher.
  ui::driver::tapBarItem(editor->navigationItem().rightBarButtonItem());
  if (!wait([&] { return !screen->isModify && mondayFirst(screen) == "数学 (李强)"; }))
    return fail(out, "the saved slot was not reloaded");
  // Lets the dismissal transition finish before the screen is described.
  platform::MainLoop::main().advance(ui::kTransitionSeconds);
  print(out, "reloaded " + screen->title(), screen);
  out << "reloaded " << screen->title() << ": 星期一 第1节 " << mondayFirst(screen) << "\n";
  nav->pop(false);
  return true;
}

bool parentLooks(peer::Peer& service, std::ostream& out) {
  const auto teacher = LoginedUser::getLoginedUser();
  const std::string username = service.school().user(kParent)->value("username", "");
  std::optional<std::shared_ptr<LoginedUser>> parent;
  // The callback stores nullptr on a failed login or an empty user list. An engaged optional
  // therefore means "answered" and ends the wait either way.
  std::make_shared<LoginTask>()->doLoginByUsername(
      username, service.school().password(kParent),
      [&](bool ok, std::optional<LoginTask::Users> users) {
        parent = ok && users && !users->empty() ? users->front() : nullptr;
      });
  if (!wait([&] { return parent.has_value(); }) || !*parent) return fail(out, "the parent's login");
  // Memory only: the record file keeps the teacher.
  LoginedUser::setLoginedUser(*parent);
  auto nav = AppDelegate::getNavController();
  auto screen = std::make_shared<CourseTableViewController>();
  screen->isTeacher = (*parent)->isTeacher();
  nav->push(screen, false);
  bool ok = wait([&] { return !screen->loading() && !screen->courseArray().empty(); });
  if (ok) {
    print(out, "课程表 (" + (*parent)->name.value_or("") + ")", screen);
    out << "child's timetable " << screen->title() << ": 星期一 第1节 " << mondayFirst(screen)
        << "\n";
    nav->pop(false);
    auto records = std::make_shared<ScheduleRecordViewController>();
    nav->push(records, false);
    ok = wait([&] { return !records->loading() && !records->dateList().empty(); });
    if (ok) {
      // Runs the loop for 20 ms with no stop condition, so pending work runs before the screen is
      // described.
      platform::MainLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(20));
      print(out, ScheduleRecordViewController::kTitle, records);
      out << ScheduleRecordViewController::kTitle << ": " << records->dateList().size()
          << " days\n";
    }
    nav->pop(false);
  }
  // The teacher is restored on every path after the parent's login, so later steps see the teacher
  // again.
  LoginedUser::setLoginedUser(teacher);
  return ok || fail(out, "the parent's screens stayed empty");
}

}  // namespace

// A failed teacher part returns 1 at once, and the parent part is then never run.
int demoTimetable(peer::Peer& service, std::ostream& out) {
  out << "\n== timetable and attendance ==\n";
  if (!teacherEditsASlot(service, out)) return 1;
  return parentLooks(service, out) ? 0 : 1;
}

}  // namespace ql::app
