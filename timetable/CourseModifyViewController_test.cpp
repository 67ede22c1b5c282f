/*
 * Exercises the slot editor through the timetable fixture. An editor is opened either by tapping a
 * grid cell or by presenting one directly with chosen subjects. Rows are chosen and 保存 tapped
 * through the UI driver. The tests then check the requests the fake HTTP peer received, the
 * toasts, the analytics page events, the layout frames, and whether the editor is still the top of
 * the presented stack.
 */
#include "timetable/CourseModifyViewController.h"

#include "foundation/AppColor.h"
#include "foundation/NavigationStyleUtil.h"
#include "foundation/NetworkState.h"
#include "foundation/TavuAppUtils.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Animation.h"
#include "timetable/CourseModifyViewControllerLayout.h"
#include "timetable/SubjectCell.h"
#include "timetable/TimetableFixture.h"

namespace ql {

namespace {

using Editor = std::shared_ptr<CourseModifyViewController>;
const char* kSave = CourseModifyViewController::kSavePath;

using test::color;

class CourseModifyViewControllerTest : public test::TimetableFixture {
 protected:
  // The timetable of the first class for its class-charge teacher, with the class's subjects.
  void openTimetableOfClass() {
    setUser(test::kTeacherId, true, false, "2");
    timetable = openTimetable(true, classes());
    // Later tests use row indices 1 and 7, which rely on these eight subjects.
    ASSERT_EQ(timetable->subjectsArray().size(), 8u);
  }
  // The editor of a grid cell, opened by the timetable.
  Editor openSlot(int row, int column) {
    // Tapping a grid cell opens the editor; advancing past the transition makes it the presented
    // top.
    EXPECT_TRUE(timetable->layout()->gridView->userSelect(row, column));
    advance(ui::kTransitionSeconds);
    return editor();
  }
  // An editor presented over the app's stack with the given subjects, as the timetable does it.
  Editor present(std::vector<Subject> subjects, std::optional<std::string> current) {
    // Logs in only when nobody is, so a user set by the test stays.
    if (!LoginedUser::getLoginedUser()) setUser(test::kTeacherId, true, false, "2");
    auto e = std::make_shared<CourseModifyViewController>();
    // These fields are set before presenting because viewDidLoad reads them.
    e->classId = "30101";
    e->weekday = 2;
    e->section = 1;
    e->currentCourse = std::move(current);
    e->subjectsArray = std::move(subjects);
    nav->present(ui::NavigationController::withRoot(e), false);
    ui::View::runPendingPasses();
    return editor();
  }
  Editor editor() {
    // Gives nullptr when nothing is presented or the top is not an editor, so
    // EXPECT_FALSE(editor()) means it has closed.
    auto modal = presentedNav();
    return modal ? std::dynamic_pointer_cast<CourseModifyViewController>(modal->topViewController())
                 : nullptr;
  }
  static std::shared_ptr<SubjectCell> row(const Editor& e, int r) {
    return std::dynamic_pointer_cast<SubjectCell>(
        e->layout()->subjectTableView->cellForRow({0, r}));
  }
  static void tapSave(const Editor& e) {
    ASSERT_TRUE(ui::driver::tapBarItem(e->navigationItem().rightBarButtonItem()));
  }
  // The rows drawn chosen.
  static std::vector<int> chosenRows(const Editor& e) {
    std::vector<int> out;
    // Only rows that have a cell are counted.
    for (int r = 0; r < e->layout()->subjectTableView->numberOfRows(0); ++r) {
      auto c = row(e, r);
      if (c && c->isChosen()) out.push_back(r);
    }
    return out;
  }

  std::shared_ptr<CourseTableViewController> timetable;
};

TEST_F(CourseModifyViewControllerTest, TitleAndDayKeyFollowTheTappedColumn) {
  openTimetableOfClass();
  struct Case {
    int row, column;
    const char* title;
    const char* dayOfWeek;
  } cases[] = {
      {3, 3, "星期三_第3节", "4"}, {1, 7, "星期天_第1节", "1"}, {2, 1, "星期一_第2节", "2"}};
  for (const auto& c : cases) {
    auto e = openSlot(c.row, c.column);
    ASSERT_TRUE(e) << c.title;
    EXPECT_EQ(e->pageTitle(), c.title);
    EXPECT_EQ(e->navigationItemWraper()->titleLabel->text, c.title);
    EXPECT_EQ(e->layout()->captionLabel->text, "课程");
    // The last subject differs from every current one of these slots.
    ASSERT_TRUE(ui::driver::selectRow(e->layout()->subjectTableView, {0, 7}));
    tapSave(e);
    // settle lets the reply arrive; the advance then finishes the closing transition before the
    // editor is checked.
    settle();
    advance(ui::kTransitionSeconds);
    auto r = http().lastRequest(kSave);
    ASSERT_TRUE(r) << c.title;
    EXPECT_EQ(r->param("dayOfWeek"), c.dayOfWeek) << c.title;
    EXPECT_EQ(r->param("section"), std::to_string(c.row));
    EXPECT_FALSE(editor());
    // Settles the timetable's reload before the next cell is tapped.
    settle();
  }
  EXPECT_EQ(CourseModifyViewController::weekdayName(0), "未知");
  EXPECT_EQ(CourseModifyViewController::weekdayName(8), "未知");
}

TEST_F(CourseModifyViewControllerTest, TheCurrentSubjectIsTickedAndKeepingItSendsNothing) {
  openTimetableOfClass();
  // Cleared so the page events start with this opening.
  platform::Analytics::shared().clear();
  auto e = openSlot(3, 3);  // Wednesday lesson 3: 数学, the second subject
  ASSERT_TRUE(e);
  EXPECT_EQ(e->currentCourse, "数学");
  EXPECT_EQ(chosenRows(e), std::vector<int>{1});
  EXPECT_EQ(row(e, 1)->subjcetLabel->textColor, color("#1fbaf3"));
  EXPECT_EQ(row(e, 0)->subjcetLabel->textColor, color("#444444"));
  EXPECT_EQ(row(e, 1)->subjcetLabel->text, "数学");
  EXPECT_EQ(e->selSubjectName(), "数学");
  // Opening the editor ends the timetable's page and begins the slot's page.
  EXPECT_EQ(platform::Analytics::shared().pageEvents(),
            (std::vector<platform::Analytics::PageEvent>{{false, "三年级(1)班"},
                                                         {true, "星期三_第3节"}}));
  // Choosing the same subject again still keeps it.
  ASSERT_TRUE(ui::driver::selectRow(e->layout()->subjectTableView, {0, 1}));
  // The tap leaves no selected row, because didSelectRow deselects it.
  EXPECT_FALSE(e->layout()->subjectTableView->indexPathForSelectedRow());
  http().clearLog();
  tapSave(e);
  advance(ui::kTransitionSeconds);
  EXPECT_FALSE(editor());
  settle();
  // Keeping the subject sends no save and does not mark the timetable for reload.
  EXPECT_EQ(http().requestCount(kSave), 0u);
  EXPECT_FALSE(timetable->isModify);
  // After the editor closes, the timetable's page begins again.
  EXPECT_EQ(platform::Analytics::shared().pageEvents().back(),
            (platform::Analytics::PageEvent{true, "三年级(1)班"}));
}

TEST_F(CourseModifyViewControllerTest, WithoutAChoiceSaveDoesNothing) {
  const std::vector<Subject> subjects = {{"s01", "语文"}, {"s02", "数学"}};
  // A current subject that is not in the list, or no current subject, leaves nothing ticked and no
  // subject id.
  for (const std::optional<std::string>& current :
       {std::optional<std::string>("书法"), std::optional<std::string>()}) {
    auto e = present(subjects, current);
    ASSERT_TRUE(e);
    EXPECT_TRUE(chosenRows(e).empty());
    tapSave(e);
    settle();
    EXPECT_EQ(editor(), e);
    EXPECT_EQ(http().requestCount(kSave), 0u);
    // Closed so the next present starts a fresh editor.
    e->dismiss(false);
  }
  // A choice but nobody logged in: nothing is sent either.
  auto e = present(subjects, std::nullopt);
  ASSERT_TRUE(ui::driver::selectRow(e->layout()->subjectTableView, {0, 1}));
  // The user is forgotten after the choice, so no account id is found at save time.
  LoginedUser::forgetCurrent();
  tapSave(e);
  settle();
  // With no path given, every request is counted: nothing at all was sent.
  EXPECT_EQ(http().requestCount(), 0u);
  EXPECT_EQ(editor(), e);
}

TEST_F(CourseModifyViewControllerTest, ASaveReachesThePeerAndTheTimetableReloadsTheClass) {
  openTimetableOfClass();
  ASSERT_EQ(cellText(timetable, 1, 1), "语文/王芳");
  auto e = openSlot(1, 1);
  ASSERT_TRUE(e);
  ASSERT_TRUE(ui::driver::selectRow(e->layout()->subjectTableView, {0, 1}));  // 数学
  EXPECT_EQ(chosenRows(e), std::vector<int>{1});
  EXPECT_EQ(e->subjectId(), "s02");
  http().clearLog();
  tapSave(e);
  // Waits for the reply rather than a fixed time.
  ASSERT_TRUE(runUntil([&] { return !editor() || !presentedNav()->presentedViewController(); }));
  settle();
  ASSERT_EQ(http().requestCount(kSave), 1u);
  const auto r = *http().lastRequest(kSave);
  // The five slot fields come first, then the client info, with securyKey last.
  EXPECT_EQ(queryKeys(kSave),
            (std::vector<std::string>{"accountId", "classId", "dayOfWeek", "section", "subjectId",
                                      "platformType", "deviceNumber", "appVersion", "securyKey"}));
  // The form must equal the query without its last pair, securyKey, and the peer must accept the
  // signature.
  peer::Params form(r.query.begin(), r.query.end() - 1);
  EXPECT_EQ(r.form, form);
  EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);
  EXPECT_EQ(r.param("classId"), "30101");
  EXPECT_EQ(r.param("subjectId"), "s02");
  EXPECT_EQ(lastToastText(), "修改成功");
  // The timetable came into view again and asked for the class with the shorter pairs.
  advance(ui::kTransitionSeconds);
  EXPECT_FALSE(editor());
  // Coming back into view, the timetable asks once for the class, using only three keys.
  ASSERT_EQ(http().requestCount(CourseTableViewController::kClassPath), 1u);
  EXPECT_EQ(queryKeys(CourseTableViewController::kClassPath),
            (std::vector<std::string>{"accountId", "classId", "securyKey"}));
  EXPECT_EQ(timetable->modifyClassId, "30101");
  // isModify is back to false once the reload has run; the grid then shows the new subject.
  EXPECT_FALSE(timetable->isModify);
  EXPECT_EQ(timetable->title(), "三年级(1)班课程表");
  EXPECT_EQ(cellText(timetable, 1, 1), "数学/李强");
}

TEST_F(CourseModifyViewControllerTest, ARefusedOrLostSaveKeepsTheEditorOpen) {
  struct Case {
    const char* name;
    std::optional<peer::Reply> reply;
    bool drop;
    const char* toast;
  } cases[] = {
      {"refused with a message", peer::Reply::failure("课表已锁定"), false, "课表已锁定"},
      {"refused without one", peer::Reply::json(Json{{"success", "0"}}), false,
       CourseModifyViewController::kFailedText},
      {"success as the number 1", peer::Reply::json(Json{{"success", 1}}), false,
       CourseModifyViewController::kFailedText},
      {"dropped connection", {}, true, CourseModifyViewController::kFailedText},
  };
  auto e = present({{"s01", "语文"}, {"s02", "数学"}}, "语文");
  ASSERT_TRUE(ui::driver::selectRow(e->layout()->subjectTableView, {0, 1}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each reply or fault applies once, so every case starts clean.
    if (c.reply) http().replyOnce("POST", kSave, *c.reply);
    if (c.drop) http().setFault("POST", kSave, {peer::Fault::Kind::CloseConnection}, 1);
    const size_t before = http().requestCount(kSave);
    tapSave(e);
    settle();
    advance(ui::kTransitionSeconds);
    EXPECT_EQ(http().requestCount(kSave), before + 1);
    EXPECT_EQ(lastToastText(), c.toast);
    EXPECT_EQ(editor(), e);
  }
  // Offline nothing is sent; the HTTP client says so and the editor adds nothing.
  NetworkState::setNetworkEnabled(false);
  const size_t before = toasts().size();
  tapSave(e);
  settle();
  ASSERT_EQ(toasts().size(), before + 1);
  EXPECT_EQ(lastToastText(), TavuAppUtils::kNoNetworkText);
  EXPECT_EQ(editor(), e);
  // Four requests in all: one per case above and none while offline.
  EXPECT_EQ(http().requestCount(kSave), 4u);
  NetworkState::setNetworkEnabled(true);
}

TEST_F(CourseModifyViewControllerTest, AnEmptyListShowsItsMessageAndALongOneScrolls) {
  // At 320 by 480, the expected frames below are plain numbers.
  setScreen(320, 480);
  auto e = present({}, "语文");
  auto& l = *e->layout();
  EXPECT_TRUE(l.containerView->isHidden());
  EXPECT_FALSE(l.label->isHidden());
  EXPECT_EQ(l.label->text, "暂无相关课程信息");
  EXPECT_EQ(l.label->frame(), (ui::Rect{0, 240, 320, 16}));
  // With no subjects nothing can be chosen, so 保存 leaves the editor open.
  tapSave(e);
  settle();
  EXPECT_EQ(editor(), e);
  e->dismiss(false);

  std::vector<Subject> many;
  for (int i = 0; i < 20; ++i)
    many.push_back({"s" + std::to_string(i), "科目" + std::to_string(i)});
  e = present(many, std::nullopt);
  EXPECT_FALSE(e->layout()->containerView->isHidden());
  EXPECT_TRUE(e->layout()->label->isHidden());
  // Twenty rows are capped at 480 - 64 - 38 = 378 points; the width is 320 - 10.
  EXPECT_EQ(e->layout()->subjectTableView->frame(), (ui::Rect{10, 38, 310, 480 - 64 - 38}));
  e->dismiss(false);
  e = present({{"s01", "语文"}, {"s02", "数学"}, {"s03", "英语"}}, std::nullopt);
  // Three rows stay below the cap and fill 132 points.
  EXPECT_EQ(e->layout()->subjectTableView->frame(), (ui::Rect{10, 38, 310, 132}));
}

TEST_F(CourseModifyViewControllerTest, TheChoiceSurvivesARedrawOfTheCurrentRow) {
  auto e = present({{"s01", "语文"}, {"s02", "数学"}, {"s03", "英语"}}, "语文");
  EXPECT_EQ(chosenRows(e), std::vector<int>{0});
  ASSERT_TRUE(ui::driver::selectRow(e->layout()->subjectTableView, {0, 2}));
  // The reload redraws rows from selIndex_, so the tick follows the new choice and not the current
  // subject.
  e->layout()->subjectTableView->reloadData();
  EXPECT_EQ(chosenRows(e), std::vector<int>{2});
  EXPECT_EQ(e->selSubjectName(), "英语");
  tapSave(e);
  settle();
  ASSERT_EQ(http().requestCount(kSave), 1u);
  // The saved id is that of the row chosen after the reload.
  EXPECT_EQ(http().lastRequest(kSave)->param("subjectId"), "s03");
}

TEST_F(CourseModifyViewControllerTest, APressedRowShrinksOnTheClockAndComesBack) {
  auto e = present({{"s01", "语文"}}, std::nullopt);
  auto cell = row(e, 0);
  auto content = cell->contentView();
  cell->setHighlighted(true, true);
  // The press starts an animation under the cell's key but does not change the transform yet.
  EXPECT_TRUE(ui::Animator::shared().hasAnimation(*content, SubjectCell::kAnimationKey));
  EXPECT_TRUE(content->transform().isIdentity());
  advance(SubjectCell::kPressSeconds);
  // After kPressSeconds on the clock, the content is scaled to 0.95.
  EXPECT_EQ(content->transform(), ui::AffineTransform::scale(0.95, 0.95));
  cell->setHighlighted(false, true);
  const auto* last = ui::Animator::shared().last("basic");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->key, SubjectCell::kAnimationKey);
  // The release starts another animation under the same key, lasting 0.1 seconds, which brings the
  // scale back.
  EXPECT_DOUBLE_EQ(last->duration, 0.1);
  advance(SubjectCell::kPressSeconds);
  EXPECT_TRUE(content->transform().isIdentity());
}

}  // namespace
}  // namespace ql
