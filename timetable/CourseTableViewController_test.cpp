/*
 * Tests of the timetable screen, run on a fixture that stubs HTTP replies and drives a navigation
 * stack and UI controls. Each test sets a logged-in user, opens the screen and then checks several
 * things: the request it sent (path, query keys, signature, parameters), its titles and analytics
 * page event, the grid cells as "first line/second line" text, the class picker, and the editor
 * opened by a tap. Looping tests pop the screen at the end of each case, so the next openTimetable
 * starts on a fresh screen. The lesson, schedule and days helpers build the reply bodies the tests
 * feed in.
 */
#include "timetable/CourseTableViewController.h"

#include <atomic>
#include <cmath>
#include <future>

#include "foundation/AppColor.h"
#include "foundation/KeyUtils.h"
#include "foundation/NavigationStyleUtil.h"
#include "platform/config/Config.h"
#include "platform/services/Analytics.h"
#include "testing/LogCapture.h"
#include "timetable/CourseModifyViewController.h"
#include "timetable/TimetableFixture.h"

namespace ql {
namespace {

using Screen = std::shared_ptr<CourseTableViewController>;
using Keys = std::vector<std::string>;
// The query keys of a first load, in the order queryKeys reports them. The class variant puts
// classId after accountId. kClassKeys and kTeacherKeys are the shorter sets sent on a class
// change, and kClassKeys is also the set for the subjects request.
const Keys kFullKeys = {"accountId", "platformType", "deviceNumber", "appVersion", "securyKey"};
const Keys kFullClassKeys = {"accountId",    "classId",    "platformType",
                             "deviceNumber", "appVersion", "securyKey"};
const Keys kClassKeys = {"accountId", "classId", "securyKey"};
const Keys kTeacherKeys = {"accountId", "securyKey"};

// Day and section are Json, so a test can pass a number, a string such as "02" or a null and see
// how the screen reads each.
Json lesson(const Json& day, const Json& section, const std::string& subject,
            const std::string& teacher = "王芳", const std::string& cls = "三年级(1)班") {
  return Json{{"dayOfweek", day},
              {"section", section},
              {"subjectName", subject},
              {"teacherName", teacher},
              {"className", cls}};
}
// Puts any Json under "objectList", including a non-array, which the "list that is no list" case
// uses.
peer::Reply schedule(const Json& lessons) {
  return peer::Reply::success({{"objectList", lessons}});
}
// Lesson 1 on each of the given day keys.
peer::Reply days(std::initializer_list<int> keys, int lessons = 1) {
  // Each day gets lessons 1 through lessons. For example days({2, 3}, 2) gives (2,1), (2,2), (3,1)
  // and (3,2), with subjects "课2" and "课3".
  Json list = Json::array();
  for (int d : keys)
    for (int l = 1; l <= lessons; ++l) list.push_back(lesson(d, l, "课" + std::to_string(d)));
  return schedule(list);
}

using test::color;

// Adds helpers for the class view and for the picker, on top of the fixture's user, request and
// cell helpers.
class CourseTableViewControllerTest : public test::TimetableFixture {
 protected:
  // A class-charge teacher who teaches no course: the first class is shown, with its subjects.
  Screen openClassView() {
    // Arguments as in the case table below: account, class-charge duty, course duty, owner type.
    // Class charge without a course duty leads to the class path.
    setUser(test::kTeacherId, true, false, "2");
    return openTimetable(true, classes());
  }
  // Turns the picker to a row and confirms it.
  void chooseRow(const Screen& s, int row) {
    // Only class-charge users get the bar item (see the picker check in the first test). A failed
    // ASSERT here returns from this helper only, so the caller goes on.
    auto& l = *s->layout();
    ASSERT_TRUE(ui::driver::tapBarItem(s->navigationItem().rightBarButtonItem()));
    ASSERT_FALSE(l.classPickerView->isHidden());
    ASSERT_TRUE(ui::driver::turnPicker(l.classPickerView, row));
    ASSERT_TRUE(ui::driver::tap(l.pickerViewBarOKBtn));
    EXPECT_TRUE(l.classPickerView->isHidden());
    EXPECT_TRUE(l.pickerViewBar->isHidden());
  }
  // Null when nothing is presented, or when the top controller of the presented navigation is some
  // other type.
  std::shared_ptr<CourseModifyViewController> presentedEditor() {
    auto modal = presentedNav();
    if (!modal) return nullptr;
    return std::dynamic_pointer_cast<CourseModifyViewController>(modal->topViewController());
  }
};

// One case per kind of user. Each case checks the path, keys and parameters of the single first
// request, the two titles, the first page event, Monday's first cell, the picker rows and whether
// subjects were fetched.
TEST_F(CourseTableViewControllerTest, EachUserGetsItsViewPathPairsTitleAndPicker) {
  struct Case {
    const char* name;
    std::string accountId;
    bool classCharge, course;
    const char* ownerType;
    bool isTeacher;
    std::vector<Clazz> classArray;
    const char* path;
    Keys keys;
    const char* navTitle;
    const char* page;
    std::vector<std::string> pickerRows;  // none: no picker
    bool subjects;
    const char* mondayFirst;  // the cell of Monday's first lesson
  } cases[] = {
      {"class-charge and course teacher",
       test::kTeacherId,
       true,
       true,
       "2",
       true,
       classes(),
       CourseTableViewController::kTeacherPath,
       kFullKeys,
       "课程表",
       "课程表",
       {"个人课表", "三年级(1)班", "三年级(2)班"},
       false,
       "语文/三年级(1)班"},
      {"class-charge teacher",
       test::kTeacherId,
       true,
       false,
       "2",
       true,
       classes(),
       CourseTableViewController::kClassPath,
       kFullClassKeys,
       "三年级(1)班课程表",
       "三年级(1)班",
       {"三年级(1)班", "三年级(2)班"},
       true,
       "语文/王芳"},
      {"class-charge teacher without classes",
       test::kTeacherId,
       true,
       false,
       "2",
       true,
       {},
       CourseTableViewController::kTeacherPath,
       kFullKeys,
       "课程表",
       "课程表",
       {},
       false,
       "语文/三年级(1)班"},
      {"course teacher",
       test::kCourseTeacherId,
       false,
       true,
       "2",
       true,
       classes(),
       CourseTableViewController::kTeacherPath,
       kFullKeys,
       "课程表",
       "课程表",
       {},
       false,
       "数学/三年级(2)班"},
      {"parent",
       test::kParentId,
       false,
       false,
       "3",
       false,
       {},
       CourseTableViewController::kChildPath,
       kFullKeys,
       "课程表",
       "课程表",
       {},
       false,
       "语文/王芳"},
  };
  // The HTTP log and analytics are cleared per case, so the request count and the first page event
  // belong to this case alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    http().clearLog();
    platform::Analytics::shared().clear();
    setUser(c.accountId, c.classCharge, c.course, c.ownerType);
    auto screen = openTimetable(c.isTeacher, c.classArray);

    // Exactly one request on the expected path. The other user kinds' paths are not asserted here.
    ASSERT_EQ(http().requestCount(c.path), 1u);
    const auto r = *http().lastRequest(c.path);
    EXPECT_EQ(queryKeys(c.path), c.keys);
    EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);
    EXPECT_EQ(r.param("accountId"), c.accountId);
    EXPECT_EQ(r.param("platformType"), "5");
    // The device number is whatever KeyUtils::setKeyChainValue returns in this process.
    EXPECT_EQ(r.param("deviceNumber"), KeyUtils::setKeyChainValue());
    EXPECT_EQ(r.param("appVersion"), "3.1.2");
    // All parameters travel in the query; the body stays empty.
    EXPECT_TRUE(r.rawBody.empty());
    EXPECT_EQ(screen->title(), c.navTitle);
    EXPECT_EQ(screen->pageTitle(), c.page);
    // Guards front() below against an empty list.
    ASSERT_FALSE(test::pageEventsBesidesHome().empty());
    EXPECT_EQ(test::pageEventsBesidesHome().front(),
              (platform::Analytics::PageEvent{true, c.page}));
    // cellText takes (lesson row, weekday column). Row 1, column 1 is Monday's first lesson.
    EXPECT_EQ(cellText(screen, 1, 1), c.mondayFirst);

    auto& picker = screen->layout()->classPickerView;
    // The picker exists exactly for class-charge users. For one without classes it exists but has
    // no rows. "个人课表" is prepended only when the user also has a course duty.
    EXPECT_EQ(picker != nullptr, c.classCharge);
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem() != nullptr, c.classCharge);
    if (picker) {
      std::vector<std::string> rows;
      for (int i = 0; i < picker->numberOfRows(0); ++i) rows.push_back(picker->titleForRow(i, 0));
      EXPECT_EQ(rows, c.pickerRows);
      EXPECT_TRUE(picker->isHidden());
    }
    // Subjects are fetched only when the class view opens, for the first class, 30101.
    EXPECT_EQ(http().requestCount(CourseTableViewController::kSubjectsPath), c.subjects ? 1u : 0u);
    if (c.subjects) {
      const auto s = *http().lastRequest(CourseTableViewController::kSubjectsPath);
      EXPECT_EQ(queryKeys(CourseTableViewController::kSubjectsPath), kClassKeys);
      // Unlike the timetable request, the subjects request carries accountId and classId as form
      // fields.
      EXPECT_EQ(s.form, (peer::Params{{"accountId", c.accountId}, {"classId", "30101"}}));
      EXPECT_EQ(s.signature, peer::SignatureOutcome::Accepted);
      ASSERT_EQ(screen->subjectsArray().size(), 8u);
      EXPECT_EQ(screen->subjectsArray()[1].subjectId, "s02");
      EXPECT_EQ(screen->subjectsArray()[1].name, "数学");
    }
    // Popping without animation so the next case pushes onto a bare stack.
    nav->pop(false);
  }
}

// Changing class while the first load is still pending must not be blocked by the loading flag.
// The class change and the return to the personal view each send only the short key set.
TEST_F(CourseTableViewControllerTest, ClassChangesSendTheShorterPairsWithoutTheLoadingGuard) {
  setUser(test::kTeacherId, true, true, "2");
  // The first load is still under way when the class changes.
  http().setFault(
      "POST", CourseTableViewController::kTeacherPath,
      {peer::Fault::Kind::None, peer::Fault::Success::AsIs, std::chrono::milliseconds(200)}, 1);
  // Built and pushed directly instead of through openTimetable, so the 200 ms delayed load is
  // still pending when loading() is checked.
  auto screen = std::make_shared<CourseTableViewController>();
  screen->isTeacher = true;
  screen->classArray = classes();
  push(screen, false);
  ASSERT_TRUE(screen->loading());
  // Row 0 is the personal timetable, so row 2 is the second class, 30102.
  chooseRow(screen, 2);
  settle();
  ASSERT_EQ(http().requestCount(CourseTableViewController::kClassPath), 1u);
  EXPECT_EQ(queryKeys(CourseTableViewController::kClassPath), kClassKeys);
  EXPECT_EQ(http().lastRequest(CourseTableViewController::kClassPath)->param("classId"), "30102");
  EXPECT_EQ(http().lastRequest(CourseTableViewController::kClassPath)->signature,
            peer::SignatureOutcome::Accepted);
  EXPECT_EQ(screen->title(), "三年级(2)班课程表");
  EXPECT_EQ(screen->pageTitle(), "三年级(2)班课程表");
  EXPECT_FALSE(screen->isPersonal());
  EXPECT_EQ(cellText(screen, 1, 1), "数学/李强");
  EXPECT_EQ(http().lastRequest(CourseTableViewController::kSubjectsPath)->param("classId"),
            "30102");
  // The subjects list is replaced by the second class's four subjects.
  EXPECT_EQ(screen->subjectsArray().size(), 4u);

  // The log is cleared so the checks below see only the request for the personal view.
  http().clearLog();
  chooseRow(screen, 0);
  settle();
  // Going back to row 0 asks the teacher path with the short keys, and the second line shows the
  // class again.
  EXPECT_EQ(queryKeys(CourseTableViewController::kTeacherPath), kTeacherKeys);
  EXPECT_EQ(http().lastRequest(CourseTableViewController::kTeacherPath)->signature,
            peer::SignatureOutcome::Accepted);
  EXPECT_EQ(screen->title(), "课程表");
  EXPECT_TRUE(screen->isPersonal());
  EXPECT_EQ(cellText(screen, 1, 1), "语文/三年级(1)班");

  // "取消" hides the picker and changes nothing.
  http().clearLog();
  // The row is turned but Cancel is tapped, so no request goes out and the title stays.
  ASSERT_TRUE(ui::driver::tapBarItem(screen->navigationItem().rightBarButtonItem()));
  ASSERT_TRUE(ui::driver::turnPicker(screen->layout()->classPickerView, 1));
  ASSERT_TRUE(ui::driver::tap(screen->layout()->pickerViewBarCancelBtn));
  settle();
  EXPECT_TRUE(screen->layout()->classPickerView->isHidden());
  EXPECT_TRUE(test::requestsBesidesHome(http()).empty());
  EXPECT_EQ(screen->title(), "课程表");
}

// Parses a messy reply into the grid and its lists, then checks that a teacher's personal view
// shows the class name as the second line of a cell.
TEST_F(CourseTableViewControllerTest, RepliesAreReadCheckedAndKeepTheGridOnFailure) {
  setUser(test::kParentId, false, false, "3");
  // The two (2,1) entries collide; "02" and "03" are strings; "junk" is no object; one section is
  // null.
  http().replyOnce(
      "POST", CourseTableViewController::kChildPath,
      schedule(Json::array({lesson(2, 1, "语文"), lesson(2, 1, "数学", "李强"),
                            lesson("02", 2, "英语"), lesson(3, "03", "科学"), "junk",
                            lesson(4, Json(), "音乐"), lesson(4, 3, "美术", "吴昊")})));
  auto screen = openTimetable(false);
  EXPECT_EQ(cellText(screen, 1, 1), "数学/李强");  // the later entry wins the slot
  EXPECT_EQ(cellText(screen, 2, 1), "");           // "02" is no day the grid shows
  EXPECT_EQ(cellText(screen, 3, 2), "");           // nor is "03" a lesson
  EXPECT_EQ(cellText(screen, 3, 3), "美术/吴昊");
  // Seven entries minus the non-object: six courses are kept.
  EXPECT_EQ(screen->courseArray().size(), 6u);  // the junk entry is skipped
  // Day and section keys are kept as their text, without duplicates, in the order first seen. The
  // null section becomes "".
  EXPECT_EQ(screen->dayArray(), (std::vector<std::string>{"2", "02", "3", "4"}));
  EXPECT_EQ(screen->sectionArray(), (std::vector<std::string>{"1", "2", "03", "", "3"}));
  EXPECT_EQ(screen->courseDictionary().at("4").at("").courseName, "音乐");
  // The section text "03" still gives the number 3 in the stored course.
  EXPECT_EQ(screen->courseDictionary().at("3").at("03").section, 3u);

  // A teacher's personal timetable shows the class as the second line.
  nav->pop(false);
  // Course-only teacher, so the reply on the teacher path fills the personal view.
  setUser(test::kCourseTeacherId, false, true, "2");
  http().replyOnce("POST", CourseTableViewController::kTeacherPath,
                   schedule(Json::array({lesson(5, 4, "数学", "李强", "三年级(2)班")})));
  screen = openTimetable(true);
  // Day key 5 maps to column 4 (key − 1), and section 4 to row 4.
  EXPECT_EQ(cellText(screen, 4, 4), "数学/三年级(2)班");
  EXPECT_EQ(cellText(screen, 1, 1), "");
}

// A reply cannot size the grid at will: lessons past the configured last one are left out with one
// log line, the rest of the reply is shown.
TEST_F(CourseTableViewControllerTest, LessonsPastTheConfiguredLastOneAreLeftOut) {
  // The default case runs first because the configured limit set in the second case is not undone
  // inside this loop.
  setUser(test::kParentId, false, false, "3");
  const struct {
    const char* name;
    std::optional<int> maxLessons;  // none: the bundled default
    int lastShown, firstLeftOut;
  } cases[] = {{"default", std::nullopt, 30, 31}, {"configured", 12, 12, 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.maxLessons) platform::Config::shared().set("timetableMaxLessons", *c.maxLessons);
    test::LogCapture log;
    http().replyOnce("POST", CourseTableViewController::kChildPath,
                     schedule(Json::array({lesson(2, 1, "语文"), lesson(3, "9999", "数学"),
                                           lesson(4, c.lastShown, "美术", "吴昊"),
                                           lesson(5, c.firstLeftOut, "音乐")})));
    auto screen = openTimetable(false);
    log.stop();
    EXPECT_EQ(cellText(screen, 1, 1), "语文/王芳");
    EXPECT_EQ(cellText(screen, c.lastShown, 3), "美术/吴昊");
    // One row per lesson up to the last shown one, plus the header row: 30 gives 31 rows and 12
    // gives 13.
    EXPECT_EQ(screen->layout()->gridView->numberOfRows(), c.lastShown + 1);
    EXPECT_EQ(screen->courseArray().size(), 2u);
    EXPECT_EQ(screen->sectionArray(), (std::vector<std::string>{"1", std::to_string(c.lastShown)}));
    const auto lines = log.lines();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("left out") != std::string::npos; }),
        1)
        << log.text();
    nav->pop(false);
  }
}

// The title follows the chosen class even when its timetable fails or is empty, while the grid
// keeps the previous class's cells. Refusals and dropped connections toast; empty or non-array
// lists stay silent.
TEST_F(CourseTableViewControllerTest, AFailureOrAnEmptyListKeepsTheGridUnderTheNewTitle) {
  // The first class's default reply puts "语文/王芳" in Monday's first slot, the baseline every case
  // must keep.
  auto screen = openClassView();
  ASSERT_EQ(cellText(screen, 1, 1), "语文/王芳");
  struct Case {
    const char* name;
    std::optional<peer::Reply> reply;
    std::optional<peer::Fault::Kind> fault;
    bool toast;
  } cases[] = {
      {"refused", peer::Reply::failure("系统繁忙"), {}, true},
      {"success as the number 1",
       peer::Reply::json(Json{{"success", 1}, {"objectList", Json::array({lesson(2, 1, "体育")})}}),
       {},
       true},
      {"dropped connection", {}, peer::Fault::Kind::CloseConnection, true},
      {"empty list", schedule(Json::array()), {}, false},
      {"list that is no list", schedule(Json::object()), {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Toasts are counted from before this case, since earlier cases leave theirs in the list.
    const size_t before = toasts().size();
    if (c.reply) http().replyOnce("POST", CourseTableViewController::kClassPath, *c.reply);
    // The fault applies to one request only, so it does not leak into the next case.
    if (c.fault) http().setFault("POST", CourseTableViewController::kClassPath, {*c.fault}, 1);
    // Row 1 is 三年级(2)班, because this user has no personal row.
    chooseRow(screen, 1);
    settle();
    EXPECT_EQ(screen->title(), "三年级(2)班课程表");
    EXPECT_EQ(cellText(screen, 1, 1), "语文/王芳");
    if (c.toast) {
      auto t = toasts();
      ASSERT_EQ(t.size(), before + 1);
      EXPECT_EQ(t.back().detail, CourseTableViewController::kFailedText);
      // The toast sits on the screen's view, 150 points off its position, for 3 seconds.
      EXPECT_EQ(t.back().on.lock(), screen->view());
      EXPECT_EQ(t.back().yOffset, 150);
      EXPECT_EQ(lastToastSeconds(), 3.0);
    } else {
      EXPECT_EQ(toasts().size(), before);
    }
  }
}

// An empty or whitespace-only account id sends nothing, toasts the failure and leaves the screen
// not loading.
TEST_F(CourseTableViewControllerTest, NoUserSendsNothingAndSaysTheTimetableFailed) {
  for (const char* account : {"", "  "}) {
    auto u = setUser(test::kParentId, false, false, "3");
    u->accountId = account;
    auto screen = openTimetable(false);
    EXPECT_TRUE(test::requestsBesidesHome(http()).empty());
    EXPECT_EQ(lastToastText(), CourseTableViewController::kFailedText);
    EXPECT_FALSE(screen->loading());
    nav->pop(false);
  }
}

// Worked widths: at 375 the weekday column is (375 − 20) / 5 = 71, so with Saturday and Sunday the
// frame is 375 + 2 × 71 = 517. At 320 the column is 60. Columns are the number column plus five
// weekdays, plus one for Saturday, plus up to Sunday's column whenever Sunday appears. Rows are a
// header plus at least eight lessons.
TEST_F(CourseTableViewControllerTest, TheGridRunsToTheLastWeekdayAndLessonAndWidensOnce) {
  struct Case {
    const char* name;
    std::initializer_list<int> dayKeys;
    int lessons;
    int columns, rows;
    int extraColumns;  // beyond five weekdays
  } cases[] = {
      {"three days", {2, 3, 4}, 1, 6, 9, 0},
      {"Monday to Saturday", {2, 3, 4, 5, 6, 7}, 1, 7, 9, 1},
      {"the whole week", {2, 3, 4, 5, 6, 7, 1}, 1, 8, 9, 2},
      {"Monday to Friday and Sunday", {2, 3, 4, 5, 6, 1}, 1, 8, 9, 2},
      {"ten lessons", {2}, 10, 6, 11, 0},
  };
  for (double width : {320.0, 375.0}) {
    for (const auto& c : cases) {
      // Each case is labelled with its name and screen width in the failure trace.
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
      setScreen(width, 667);
      setUser(test::kParentId, false, false, "3");
      http().replyOnce("POST", CourseTableViewController::kChildPath, days(c.dayKeys, c.lessons));
      auto screen = openTimetable(false);
      auto& grid = *screen->layout()->gridView;
      auto& root = *screen->layout()->root;
      EXPECT_EQ(grid.numberOfColumns(), c.columns);
      EXPECT_EQ(grid.numberOfRows(), c.rows);
      const double column = (width - 20) / 5;
      EXPECT_DOUBLE_EQ(grid.rectForCell(0, 0).width(), 20);
      EXPECT_DOUBLE_EQ(grid.rectForCell(0, 1).width(), column);
      EXPECT_DOUBLE_EQ(grid.rectForCell(0, 1).height(), 30);
      EXPECT_DOUBLE_EQ(grid.rectForCell(1, 1).height(), 54);
      const double wide = std::trunc(width + c.extraColumns * std::trunc(column));
      EXPECT_DOUBLE_EQ(grid.frame().width(), wide);
      EXPECT_DOUBLE_EQ(root.frame().width(), wide);
      // The grid fills the screen height less 64.
      EXPECT_DOUBLE_EQ(grid.frame().height(), 667 - 64);
      // Horizontal scrolling is on only when the grid was widened; a widened root then reports a
      // 560-wide content size at both widths.
      EXPECT_EQ(root.scrollEnabled, c.extraColumns > 0);
      if (c.extraColumns > 0) {
        EXPECT_EQ(root.contentSize(), (ui::Size{560, 667}));
        EXPECT_TRUE(root.showsHorizontalScrollIndicator);
      }
      // Sunday is the seventh column; every day's lesson shows in its own.
      for (int key : c.dayKeys)
        EXPECT_EQ(cellText(screen, 1, key == 1 ? 7 : key - 1),
                  "课" + std::to_string(key) + "/王芳");
      // The first four bytes are "课2" in UTF-8, so the last lesson row still holds Monday's
      // lesson.
      EXPECT_EQ(cellText(screen, c.lessons, 1).substr(0, 4), "课2");
      nav->pop(false);
    }
  }
}

// On a 320 screen, six days add one 60 column (380) and a two-screen content size of 640. A later
// reply with only Monday drops to six columns but keeps the 380 width and scrolling.
TEST_F(CourseTableViewControllerTest, AClassChangeWidensToTwoScreensAndNothingNarrows) {
  setScreen(320, 568);
  setUser(test::kTeacherId, true, false, "2");
  http().replyOnce("POST", CourseTableViewController::kClassPath, days({2, 3, 4}));
  auto screen = openTimetable(true, classes());
  auto& root = *screen->layout()->root;
  EXPECT_DOUBLE_EQ(root.frame().width(), 320);
  EXPECT_FALSE(root.scrollEnabled);

  http().replyOnce("POST", CourseTableViewController::kClassPath, days({2, 3, 4, 5, 6, 7}));
  chooseRow(screen, 1);
  settle();
  EXPECT_DOUBLE_EQ(root.frame().width(), 320 + 60);
  EXPECT_EQ(root.contentSize(), (ui::Size{640, 568}));

  http().replyOnce("POST", CourseTableViewController::kClassPath, days({2}));
  chooseRow(screen, 0);
  settle();
  EXPECT_EQ(screen->layout()->gridView->numberOfColumns(), 6);
  EXPECT_DOUBLE_EQ(root.frame().width(), 380);
  EXPECT_DOUBLE_EQ(screen->layout()->gridView->frame().width(), 380);
  EXPECT_TRUE(root.scrollEnabled);
}

// Only the 480-tall screens scroll the grid vertically, at scale 1 and at scale 2.
TEST_F(CourseTableViewControllerTest, OnlyTheShortestPhonesScrollTheGridVertically) {
  struct Case {
    double width, height, scale;
    bool scrolls;
  } cases[] = {{320, 480, 1, true},
               {320, 480, 2, true},
               {320, 568, 2, false},
               {375, 667, 2, false},
               {414, 736, 3, false}};
  setUser(test::kParentId, false, false, "3");
  for (const auto& c : cases) {
    setScreen(c.width, c.height, c.scale);
    auto screen = openTimetable(false);
    EXPECT_EQ(screen->layout()->gridView->scrollEnabled, c.scrolls) << c.height << "@" << c.scale;
    nav->pop(false);
  }
}

// Checks the looks of the grid: coloured weekday headers with white text, a grey corner without a
// label, grey lesson numbers, and white bordered slots. A filled slot puts its title at y 13 with
// a subtitle at y 32; an empty slot puts its title at y 20 with no subtitle.
TEST_F(CourseTableViewControllerTest, HeadersAndLessonNumbersHaveTheirLooks) {
  setUser(test::kParentId, false, false, "3");
  http().replyOnce("POST", CourseTableViewController::kChildPath, days({2, 3, 4, 5, 6, 7, 1}));
  auto screen = openTimetable(false);
  const std::pair<const char*, const char*> headers[] = {
      {"星期一", "#c2e17b"}, {"星期二", "#ffcf6b"}, {"星期三", "#db9bbd"}, {"星期四", "#6cc3df"},
      {"星期五", "#db5034"}, {"星期六", "#82a0d8"}, {"星期天", "#db9233"}};
  for (int column = 1; column <= 7; ++column) {
    auto header = cell(screen, 0, column);
    EXPECT_EQ(header->titleLabel->text, headers[column - 1].first);
    EXPECT_EQ(header->backgroundColor(), color(headers[column - 1].second));
    EXPECT_EQ(header->titleLabel->textColor, color("#ffffff"));
  }
  EXPECT_EQ(cell(screen, 0, 0)->backgroundColor(), color("#ededf3"));
  EXPECT_FALSE(cell(screen, 0, 0)->titleLabel);
  // Row 8 exists even though the reply holds only lesson 1, because the grid shows at least eight
  // lessons.
  auto number = cell(screen, 8, 0);
  EXPECT_EQ(number->titleLabel->text, "8");
  EXPECT_EQ(number->titleLabel->textColor, color("#797979"));
  EXPECT_EQ(number->backgroundColor(), color("#ededf3"));
  auto slot = cell(screen, 1, 1);
  EXPECT_EQ(slot->backgroundColor(), color("#ffffff"));
  EXPECT_EQ(slot->layer().borderColor, color("#e2e1e8"));
  EXPECT_DOUBLE_EQ(slot->titleLabel->frame().y(), 13);
  EXPECT_DOUBLE_EQ(slot->subTitleLabel->frame().y(), 32);
  EXPECT_EQ(slot->subTitleLabel->font, ui::Font::system(11));
  EXPECT_TRUE(slot->backgroundImage(ui::ControlState::Highlighted));
  auto blank = cell(screen, 2, 1);
  EXPECT_DOUBLE_EQ(blank->titleLabel->frame().y(), 20);
  EXPECT_FALSE(blank->subTitleLabel);
}

// Taps on personal timetables, on the header row, on the number column and by a user whose duty
// was just revoked open nothing. A class-view slot opens the editor with that slot's day, lesson,
// class and subjects.
TEST_F(CourseTableViewControllerTest, OnlyAClassChargeTeacherOnAClassSlotOpensTheEditor) {
  // Personal timetables and users without the class-charge duty open nothing.
  for (auto [classCharge, course] : {std::pair{true, true}, std::pair{false, true}}) {
    setUser(test::kTeacherId, classCharge, course, "2");
    auto screen = openTimetable(true, classes());
    // userSelect reports the selection as accepted even though no editor follows.
    EXPECT_TRUE(screen->layout()->gridView->userSelect(3, 3));
    advance(ui::kTransitionSeconds);
    EXPECT_FALSE(presentedNav());
    nav->pop(false);
  }
  auto screen = openClassView();
  // The header row and the number column would change another slot.
  for (auto [row, column] : {std::pair{0, 3}, std::pair{2, 0}, std::pair{0, 0}}) {
    EXPECT_TRUE(screen->layout()->gridView->userSelect(row, column));
    advance(ui::kTransitionSeconds);
    EXPECT_FALSE(presentedNav()) << row << "," << column;
  }
  // The class-charge duty is read again at the tap.
  LoginedUser::getLoginedUser()->isClassChargeTeacher = "false";
  EXPECT_TRUE(ui::driver::tap(cell(screen, 3, 3)));
  advance(ui::kTransitionSeconds);
  EXPECT_FALSE(presentedNav());
  LoginedUser::getLoginedUser()->isClassChargeTeacher = "true";

  ASSERT_TRUE(ui::driver::tap(cell(screen, 3, 3)));
  advance(ui::kTransitionSeconds);
  auto editor = presentedEditor();
  ASSERT_TRUE(editor);
  EXPECT_EQ(presentedNav()->viewControllers().size(), 1u);
  EXPECT_EQ(editor->viewController, screen);
  // Column 3, row 3 gives the title "星期三_第3节", and that slot's course "数学" is handed over.
  EXPECT_EQ(editor->pageTitle(), "星期三_第3节");
  EXPECT_EQ(editor->navigationItemWraper()->titleLabel->text, "星期三_第3节");
  EXPECT_EQ(editor->classId, "30101");
  EXPECT_EQ(editor->currentCourse, "数学");
  EXPECT_EQ(editor->subjectsArray.size(), 8u);
  EXPECT_TRUE(editor->isVisible());
}

// After a switch to 30102 and straight back to 30101, the held 30102 replies that arrive last must
// not overwrite the grid, the subjects or the title.
TEST_F(CourseTableViewControllerTest, RepliesOfASupersededClassChangeAreDropped) {
  auto screen = openClassView();
  // The second class's replies wait until the test lets them go.
  auto gate = std::make_shared<std::promise<void>>();
  std::shared_future<void> open = gate->get_future().share();
  // Opens the gate if the test leaves early, so held handlers stop waiting. The future_error it
  // catches comes when the gate was already opened further down.
  struct Release {
    std::shared_ptr<std::promise<void>> p;
    ~Release() {
      try {
        p->set_value();
      } catch (const std::future_error&) {
      }
    }
  } release{gate};
  auto heldBack = std::make_shared<std::atomic<int>>(0);
  // Blocks only 30102 requests, counting each, for up to 10 seconds.
  auto held = [open, heldBack](const std::string& classId) {
    if (classId != "30102") return;
    ++*heldBack;
    open.wait_for(std::chrono::seconds(10));
  };
  http().route("POST", CourseTableViewController::kClassPath, [held](const peer::Request& r) {
    const std::string id = r.param("classId").value_or("");
    held(id);
    return schedule(Json::array({lesson(2, 1, id == "30102" ? "二班课" : "一班课")}));
  });
  http().route("POST", CourseTableViewController::kSubjectsPath, [held](const peer::Request& r) {
    const std::string id = r.param("classId").value_or("");
    held(id);
    return peer::Reply::success({{"data", Json::array({{{"id", "x" + id}, {"name", id}}})}});
  });
  chooseRow(screen, 1);  // 30102, held back
  // Both the class request and the subjects request for 30102 are held before switching back.
  ASSERT_TRUE(runUntil([&] { return *heldBack == 2; }));
  chooseRow(screen, 0);  // 30101, answered at once
  ASSERT_TRUE(runUntil([&] {
    return cellText(screen, 1, 1) == "一班课/王芳" && !screen->subjectsArray().empty() &&
           screen->subjectsArray()[0].name == "30101";
  }));
  // Releases the stale 30102 replies; settle lets them arrive.
  gate->set_value();
  settle();
  // Three class requests: the first load, the held 30102 one and the 30101 one.
  EXPECT_EQ(http().requestCount(CourseTableViewController::kClassPath), 3u);
  EXPECT_EQ(cellText(screen, 1, 1), "一班课/王芳");
  EXPECT_EQ(screen->subjectsArray()[0].subjectId, "x30101");
  EXPECT_EQ(screen->title(), "三年级(1)班课程表");
}

}  // namespace
}  // namespace ql
