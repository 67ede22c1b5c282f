/*
 * Drives the attendance records screen through the fixture's peer. Opening the screen sends one
 * signed request for the month and reports the page. Replies become one row per day, and a row
 * grows by 75 points for each line of four check-ins. Results are read as numbers only. A refresh
 * that fails, or that brings an empty list or no list at all, keeps the earlier rows, and a second
 * load during a refresh sends nothing. Without a user no request leaves, and the refresh header
 * leaves the table once the screen is gone.
 */
#include "timetable/ScheduleRecordViewController.h"

#include <cmath>

#include "platform/services/Analytics.h"
#include "timetable/ScheduleRecordCell.h"
#include "timetable/ScheduleRecordViewControllerLayout.h"
#include "timetable/TimetableFixture.h"

namespace ql {
namespace {

using RecordScreen = std::shared_ptr<ScheduleRecordViewController>;
const char* kPath = ScheduleRecordViewController::kPath;

// A day of n check-ins at "08:0i", all clocked in.
Json day(const std::string& date, int n) {
  Json records = Json::array();
  for (int i = 0; i < n; ++i)
    records.push_back(Json{{"recordTime", "08:0" + std::to_string(i)}, {"result", 1}});
  return Json{{"date", date}, {"recordList", records}};
}
// A successful reply whose "resultList" holds the given days.
peer::Reply month(const Json& days) { return peer::Reply::success({{"resultList", days}}); }

class ScheduleRecordViewControllerTest : public test::TimetableFixture {
 protected:
  void SetUp() override {
    TimetableFixture::SetUp();
    setUser(test::kParentId, false, false, "3");
    // Registers both dot images at 12 by 12, so a dot's image can be read back by name.
    for (const char* name : {"icon_jzzs_greenpoint", "icon_jzzs_redpoint"})
      ui::Image::registerNamed(name, {12, 12});
  }
  RecordScreen open() {
    auto screen = std::make_shared<ScheduleRecordViewController>();
    push(screen);
    return screen;
  }
  static std::shared_ptr<ui::TableView> table(const RecordScreen& s) {
    return s->layout()->scheduleRecordTableView;
  }
  // The row's cell, scrolled into view.
  static std::shared_ptr<ScheduleRecordCell> row(const RecordScreen& s, int r) {
    table(s)->scrollToRow({0, r}, ui::ScrollPosition::Top, false);
    return std::dynamic_pointer_cast<ScheduleRecordCell>(table(s)->cellForRow({0, r}));
  }
  static int rows(const RecordScreen& s) { return table(s)->numberOfRows(0); }
};

TEST_F(ScheduleRecordViewControllerTest, OpensRefreshingAndReportsItsPages) {
  platform::Analytics::shared().clear();
  auto screen = open();
  EXPECT_EQ(screen->title(), "平安签到");
  ASSERT_EQ(http().requestCount(kPath), 1u);
  const auto r = *http().lastRequest(kPath);
  // The query carries only the account id and then the signature key, and the body stays empty
  // because this request sends no form body.
  EXPECT_EQ(queryKeys(kPath), (std::vector<std::string>{"accountId", "securyKey"}));
  EXPECT_EQ(r.param("accountId"), test::kParentId);
  EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);
  EXPECT_TRUE(r.rawBody.empty());
  // The page visit is uploaded later on the loop, so the test runs the loop until exactly one
  // upload has arrived; its first entry must name module "102008".
  ASSERT_TRUE(runUntil([&] { return http().requestCount("/api/uploadModuleMining.htm") == 1; }));
  const Json views =
      Json::parse(http().lastRequest("/api/uploadModuleMining.htm")->param("mListStr").value_or(""),
                  nullptr, false);
  EXPECT_EQ(views.at(0).value("moduleId", ""), "102008") << views.dump();

  // The demo child's month: days of 1, 4, 5 and 9 check-ins.
  ASSERT_EQ(rows(screen), 4);
  EXPECT_FALSE(screen->refreshHeaderView()->isRefreshing());
  EXPECT_FALSE(screen->loading());
  std::vector<double> heights;
  for (int i = 0; i < 4; ++i) heights.push_back(table(screen)->rectForRow({0, i}).height());
  // A row's height is 45 plus 75 for each line of up to four check-ins: 1 and 4 check-ins take one
  // line (120), 5 take two (195) and 9 take three (270).
  EXPECT_EQ(heights, (std::vector<double>{120, 120, 195, 270}));
  EXPECT_EQ(row(screen, 0)->dateLabel->text.size(), 10u);  // "YYYY-MM-DD" as received

  nav->pop(false);
  // Popping the screen logs its page start and then its page end, both under the title.
  EXPECT_EQ(test::pageEventsBesidesHome(),
            (std::vector<platform::Analytics::PageEvent>{{true, "平安签到"}, {false, "平安签到"}}));
}

TEST_F(ScheduleRecordViewControllerTest, CheckInsStandInLinesOfFourJoinedByLinesAndStubs) {
  setScreen(320, 568);
  const double cw = (320.0 - 40) / 4;  // 70
  http().replyOnce(
      "POST", kPath,
      month(Json::array({day("d1", 1), day("d4", 4), day("d5", 5), day("d8", 8), day("d9", 9)})));
  auto screen = open();
  ASSERT_EQ(rows(screen), 5);
  // Connectors per day are three joins inside each full line of four, a stub out of each full line
  // that has more after it, and a stub into each line after the first. So 5 gives 3+1+1, 8 gives
  // 3+1+1+3, 9 gives 3+1+1+3+1+1 = 10, and 1 gives none.
  struct Case {
    int n;
    double height;
    size_t connectors;
  } cases[] = {{1, 120, 0}, {4, 120, 3}, {5, 195, 5}, {8, 195, 8}, {9, 270, 10}};
  for (int i = 0; i < 5; ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.n);
    auto cell = row(screen, i);
    ASSERT_TRUE(cell);
    EXPECT_EQ(table(screen)->rectForRow({0, i}).height(), c.height);
    EXPECT_EQ(cell->rootView->frame(), (ui::Rect{0, 0, 320, c.height}));
    EXPECT_EQ(cell->recordView->frame(), (ui::Rect{12, 45, 296, c.height - 45}));
    EXPECT_EQ(cell->connectors.size(), c.connectors);
    ASSERT_EQ(cell->dots.size(), static_cast<size_t>(c.n));
    // The last check-in's frames: column (n - 1) mod 4 of line ceil(n / 4).
    const double col = (c.n - 1) % 4, line = std::ceil(c.n / 4.0);
    EXPECT_EQ(cell->timeLabels.back()->frame(), (ui::Rect{col * cw + 24, 75 * line - 67, cw, 20}));
    EXPECT_EQ(cell->resultLabels.back()->frame(),
              (ui::Rect{col * cw + 24, 75 * line - 29, cw, 20}));
    EXPECT_EQ(cell->dots.back()->frame(), (ui::Rect{col * cw + 37, 75 * line - 45, 12, 12}));
    EXPECT_EQ(cell->timeLabels.back()->text, "08:0" + std::to_string(c.n - 1));
    EXPECT_EQ(cell->timeLabels.back()->font, ui::Font::system(14));
  }
  // Five: three joins, a stub out of the full line, a stub into the next, nothing after the last.
  std::vector<ui::Rect> five;
  // The joins start at x 42 and sit 70 apart at y 35; the stubs are a third of a column wide, and
  // the second line's stub lies 75 lower, at y 110.
  for (const auto& v : row(screen, 2)->connectors) five.push_back(v->frame());
  EXPECT_EQ(five, (std::vector<ui::Rect>{{42, 35, 70, 2},
                                         {112, 35, 70, 2},
                                         {182, 35, 70, 2},
                                         {252, 35, 70.0 / 3, 2},
                                         {22, 110, 70.0 / 3, 2}}));
  // Nine: the second full line has its stub out, the third line its stub in.
  const auto& nine = row(screen, 4)->connectors;
  EXPECT_EQ(nine[nine.size() - 2]->frame(), (ui::Rect{252, 110, 70.0 / 3, 2}));
  EXPECT_EQ(nine.back()->frame(), (ui::Rect{22, 185, 70.0 / 3, 2}));
  // Connectors are subviews of the record view, so their frames are relative to it and not to the
  // cell.
  EXPECT_EQ(nine.back()->superview(), row(screen, 4)->recordView);
}

TEST_F(ScheduleRecordViewControllerTest, ResultsAreReadAsNumbers) {
  Json records = Json::array();
  // Six results at the same time: the integers 0, 1 and 2, the string "1", the float 1.0 and null.
  for (const Json& result : {Json(0), Json(1), Json(2), Json("1"), Json(1.0), Json()})
    records.push_back(Json{{"recordTime", "07:30"}, {"result", result}});
  http().replyOnce("POST", kPath,
                   month(Json::array({Json{{"date", "2026-12-01"}, {"recordList", records}}})));
  auto screen = open();
  auto cell = row(screen, 0);
  ASSERT_TRUE(cell);
  std::vector<std::string> texts, dots;
  for (const auto& l : cell->resultLabels) texts.push_back(l->text);
  for (const auto& d : cell->dots) dots.push_back(d->image() ? d->image()->name() : "");
  // Only a numeric 1 reads as "已打卡" and a numeric 0 as "未打卡"; anything else leaves the text empty,
  // and every result other than a numeric 1 gets the red dot.
  EXPECT_EQ(texts, (std::vector<std::string>{"未打卡", "已打卡", "", "", "已打卡", ""}));
  const std::string red = "icon_jzzs_redpoint", green = "icon_jzzs_greenpoint";
  EXPECT_EQ(dots, (std::vector<std::string>{red, green, red, red, green, red}));
}

TEST_F(ScheduleRecordViewControllerTest, RefreshesShowEachDayOnceAndFailuresKeepTheRows) {
  auto screen = open();
  ASSERT_EQ(rows(screen), 4);
  // The pull sends a second request, and the demo reply again yields four rows.
  ASSERT_TRUE(ui::driver::pullHeader(table(screen)));
  settle();
  EXPECT_EQ(rows(screen), 4);
  EXPECT_EQ(http().requestCount(kPath), 2u);

  // Each case runs one pull. A reply whose success is the number 1 still counts as a failure and
  // toasts, while an empty list, or an object where the list should be, toasts nothing. In every
  // case the four earlier rows stay.
  struct Case {
    const char* name;
    std::optional<peer::Reply> reply;
    bool drop;
    bool toast;
  } cases[] = {
      {"refused", peer::Reply::failure("系统繁忙"), false, true},
      {"success as the number 1",
       peer::Reply::json(Json{{"success", 1}, {"resultList", Json::array({day("x", 1)})}}), false,
       true},
      {"dropped connection", {}, true, true},
      {"empty list", month(Json::array()), false, false},
      {"list that is no list", month(Json::object()), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = toasts().size();
    if (c.reply) http().replyOnce("POST", kPath, *c.reply);
    if (c.drop) http().setFault("POST", kPath, {peer::Fault::Kind::CloseConnection}, 1);
    ASSERT_TRUE(ui::driver::pullHeader(table(screen)));
    // A second pull while the first runs sends nothing.
    screen->loadRecords(false);
    settle();
    EXPECT_EQ(rows(screen), 4);
    EXPECT_FALSE(screen->refreshHeaderView()->isRefreshing());
    EXPECT_FALSE(screen->loading());
    ASSERT_EQ(toasts().size(), before + (c.toast ? 1 : 0));
    if (c.toast) {
      EXPECT_EQ(toasts().back().detail, ScheduleRecordViewController::kFailedText);
      EXPECT_EQ(toasts().back().on.lock(), screen->view());
      EXPECT_EQ(lastToastSeconds(), 3.0);
    }
  }
  // One request per case: the extra load during each pull added none.
  EXPECT_EQ(http().requestCount(kPath), 2u + 5u);
}

TEST_F(ScheduleRecordViewControllerTest, DaysWithoutADateAreSkippedAndDaysWithoutRecordsStayBoxed) {
  // An empty first month gives no rows and, unlike a failure, no toast.
  http().replyOnce("POST", kPath, month(Json::array()));
  auto screen = open();
  EXPECT_EQ(rows(screen), 0);
  EXPECT_TRUE(toasts().empty());

  http().clearLog();
  // Days without a string date are dropped: a missing key, the number 5 and a bare string. A day
  // with a date but no list, an empty list or text in place of the list still gets a row, with no
  // check-ins.
  http().replyOnce(
      "POST", kPath,
      month(Json::array({Json{{"recordList", day("x", 2)["recordList"]}}, Json{{"date", 5}}, "junk",
                         Json{{"date", "d-empty"}, {"recordList", Json::array()}},
                         Json{{"date", "d-none"}}, Json{{"date", "d-text"}, {"recordList", "x"}},
                         day("d-twice", 1), day("d-twice", 6)})));
  ASSERT_TRUE(ui::driver::pullHeader(table(screen)));
  settle();
  EXPECT_EQ(screen->dateList(),
            (std::vector<std::string>{"d-empty", "d-none", "d-text", "d-twice", "d-twice"}));
  // A day with no check-ins still keeps one line: row height 120, record view height 75.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(table(screen)->rectForRow({0, i}).height(), 120);
    EXPECT_EQ(row(screen, i)->recordView->frame().height(), 75);
    EXPECT_TRUE(row(screen, i)->dots.empty());
  }
  // A repeated date is listed twice; both rows show the later day.
  EXPECT_EQ(row(screen, 3)->dots.size(), 6u);
  EXPECT_EQ(row(screen, 4)->dots.size(), 6u);
  // The later day's six check-ins take two lines, hence a height of 195.
  EXPECT_EQ(table(screen)->rectForRow({0, 3}).height(), 195);
}

TEST_F(ScheduleRecordViewControllerTest, NobodyLoggedInSendsNothing) {
  LoginedUser::forgetCurrent();
  auto screen = open();
  // Without a current user no request leaves, yet the failure toast shows and the refresh ends.
  EXPECT_EQ(http().requestCount(kPath), 0u);
  EXPECT_EQ(lastToastText(), ScheduleRecordViewController::kFailedText);
  EXPECT_FALSE(screen->refreshHeaderView()->isRefreshing());
  EXPECT_FALSE(screen->loading());
}

TEST_F(ScheduleRecordViewControllerTest, TheHeaderLeavesTheTableWithTheScreen) {
  std::shared_ptr<ui::TableView> kept;
  std::weak_ptr<ScheduleRecordViewController> gone;
  {
    auto screen = open();
    kept = table(screen);
    gone = screen;
    ASSERT_TRUE(kept->refreshHeader());
  }
  // The navigation stack still holds the screen after the block, so only popping and polling the
  // loop releases it.
  nav->pop(false);
  loop().poll();
  EXPECT_TRUE(gone.expired());
  // The table outlives the screen but no longer holds the refresh header.
  EXPECT_FALSE(kept->refreshHeader());
}

}  // namespace
}  // namespace ql
