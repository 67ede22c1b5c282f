// The teachers' and parents' tool grids on the launched app: tiles and their frames, the press
// animation, the screens chosen by title, and the deck switched on with the grid for panning.
#include "shell/HelperGridController.h"

#include <gtest/gtest.h>

#include "platform/ui/Animation.h"
#include "platform/ui/TestDriver.h"
#include "shell/DeckContainer.h"
#include "shell/HelperCell.h"
#include "shell/ParentHelperController.h"
#include "shell/ShellFixture.h"
#include "shell/TeacherHelperController.h"
#include "timetable/CourseTableViewController.h"

namespace ql {
namespace {

class HelperGridTest : public test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    launchApp();
    // The clock is moved on before logIn so that the launch transition has finished.
    advance(2.0 + ui::kTransitionSeconds);
    logIn();
  }
  template <class T>
  std::shared_ptr<T> open() {
    auto s = std::make_shared<T>();
    // Pushed without animation and followed by a layout pass, so the cells exist when the test
    // reads them.
    AppDelegate::getNavController()->push(s, false);
    ui::View::runPendingPasses();
    return s;
  }
  static std::shared_ptr<HelperCell> tile(HelperGridController& s, int i) {
    // The cast yields null unless that item's cell is a HelperCell.
    return std::dynamic_pointer_cast<HelperCell>(s.layout()->collectionView->cellForItem({0, i}));
  }
};

TEST_F(HelperGridTest, ParentTilesSitInTwoColumnsAndOpenTheirScreensByTitle) {
  auto deck = AppDelegate::getDeckController();
  // Gestures are switched off first, so the check below proves that viewWillAppear turned them
  // back on.
  deck->setEnabled(false);
  auto s = open<ParentHelperController>();
  EXPECT_TRUE(deck->gesturesEnabled);
  EXPECT_EQ(deck->panningView, s->view());
  const double W = ui::Screen::bounds().width();
  const char* titles[] = {"订购查询", "课程表", "成绩查询", "通讯录", "平安签到"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    auto cell = tile(*s, i);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->title->text, titles[i]);
    // Items fill row by row: item 3 lands at x = W/2, y = 80, which is the right column of the
    // second row.
    EXPECT_EQ(cell->frame(), (ui::Rect{W / 2 * (i % 2), 80.0 * (i / 2), W / 2, 80}));
    // These are the offsets set by setTile and the width W/2 - 15 from the cell's constructor.
    EXPECT_EQ(cell->button->frame().x(), i % 2 == 0 ? 12 : 3);
    EXPECT_EQ(cell->button->frame().width(), W / 2 - 15);
  }
  const char* screens[] = {"FeeServiceUserViewController", "CourseTableViewController",
                           "ExamScoreViewController", "AddressListViewController",
                           "ScheduleRecordViewController"};
  auto nav = AppDelegate::getNavController();
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(ui::driver::tap(tile(*s, i)->button));
    advance(ui::kTransitionSeconds);
    EXPECT_EQ(nav->topViewController()->screenName(), screens[i]);
    // Popping back without animation restores the grid, so the next tile is tapped on it.
    nav->popTo(s, false);
  }
}

TEST_F(HelperGridTest, TeacherTimetableIsATeachersAndAPressShrinksTheTileBriefly) {
  auto s = open<TeacherHelperController>();
  auto cell = tile(*s, 0);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->title->text, "课程表");
  ui::Animator::shared().clearRecords();
  ASSERT_TRUE(ui::driver::press(cell->button));
  ui::driver::release(cell->button, false);  // the tap does not finish
  // The shrink shows at once, before any time passes.
  EXPECT_EQ(cell->button->transform(), ui::AffineTransform::scale(0.95, 0.95));
  // Two steps of 0.1 s: the first ends the shrink and starts the return, the second ends the
  // return.
  advance(0.1);
  advance(0.1);
  EXPECT_TRUE(cell->button->transform().isIdentity());
  std::vector<std::pair<std::string, double>> seen;
  for (const auto& r : ui::Animator::shared().records()) seen.emplace_back(r.key, r.duration);
  // The records show exactly the two keyed 0.1 s animations, in order, from this one press.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, double>>{{"cellAnimation", 0.1},
                                                               {"completion", 0.1}}));
  ASSERT_TRUE(ui::driver::tap(cell->button));
  advance(ui::kTransitionSeconds);
  auto timetable = std::dynamic_pointer_cast<CourseTableViewController>(
      AppDelegate::getNavController()->topViewController());
  ASSERT_TRUE(timetable);
  // Only the teachers' grid sets isTeacher on the timetable it opens.
  EXPECT_TRUE(timetable->isTeacher);
}

}  // namespace
}  // namespace ql
