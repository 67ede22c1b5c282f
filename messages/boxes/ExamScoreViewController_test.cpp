/*
 * Drives the score screen through a parent fixture with a scripted HTTP peer: the school-year
 * labels, paging by the exam-id cursor, the choice of year, reply handling, card drawing and the
 * no-user path. Each test opens the screen, which sends the first request on load. It then acts
 * through the UI driver and waits for the request count and for loading() to turn false before
 * checking.
 */
#include "messages/boxes/ExamScoreViewController.h"

#include "foundation/DateUtils.h"
#include "foundation/NetworkState.h"
#include "messages/boxes/ExamScoreCell.h"
#include "messages/boxes/ExamScoreViewControllerLayout.h"
#include "messages/boxes/ParentFixture.h"
#include "platform/device/Device.h"
#include "platform/services/Analytics.h"
#include "platform/ui/TestDriver.h"
#include "store/LoginedUser.h"
#include "testpeer/DemoSchool.h"

namespace ql {
namespace {

using ScoreScreen = std::shared_ptr<ExamScoreViewController>;
const char* kScorePath = ExamScoreViewController::kPath;

class ExamScoreViewControllerTest : public test::ParentFixture {
 protected:
  // With wait false this returns before the first reply has been read, for tests that hold that
  // reply or never send the request.
  ScoreScreen openScores(bool wait = true) {
    return openParentScreen<ExamScoreViewController>(wait);
  }
  static std::shared_ptr<ui::TableView> scoreTable(const ScoreScreen& s) {
    return s->layout()->examScoreTableView;
  }
  // Builds every row of the table and returns the exam name on the card at that row, or "?" if no
  // such row was built.
  static std::string name(const ScoreScreen& s, int row) {
    auto all = scoreTable(s)->buildEveryRow();
    for (const auto& [ip, c] : all)
      if (ip.row == row) return std::dynamic_pointer_cast<ExamScoreCell>(c)->examNameLabel->text;
    return "?";
  }
};

TEST_F(ExamScoreViewControllerTest, SchoolYearsInTheDevicesZone) {
  auto at = [](const char* text) { return *DateUtils::string2Date(text, "yyyy-MM-dd HH:mm:ss"); };
  EXPECT_EQ(ExamScoreViewController::schoolYears(at("2016-03-01 12:00:00")),
            (std::vector<std::string>{"2015年     -    2016年", "2014年     -    2015年",
                                      "2013年     -    2014年", "2012年     -    2013年",
                                      "2011年     -    2012年"}));
  // 00:30 on New Year's Day in Beijing is still the old year in UTC.
  EXPECT_EQ(ExamScoreViewController::schoolYears(at("2027-01-01 00:30:00")).front(),
            "2026年     -    2027年");
  // From here the year is read in UTC, so 23:30 on the last day of 2026 is still 2026.
  platform::Device::current().timeZone = "UTC";
  EXPECT_EQ(ExamScoreViewController::schoolYears(at("2026-12-31 23:30:00")).front(),
            "2025年     -    2026年");
}

TEST_F(ExamScoreViewControllerTest, PagesByTheCursorAndStartsOverForAYear) {
  platform::Analytics::shared().clear();
  auto screen = openScores();
  EXPECT_EQ(screen->title(), "成绩查询");
  ASSERT_EQ(screen->examArray().size(), 2u);  // a page of two
  // The first request carries no cursor and year "0". securyKey is not among the screen's pairs,
  // so it is added by signedUrl.
  const auto first = *http().lastRequest(kScorePath);
  EXPECT_EQ(sentKeys(first),
            (std::vector<std::string>{"accountId", "platformType", "deviceNumber", "appVersion",
                                      "securyKey", "year", "examId"}));
  EXPECT_EQ(first.param("year"), "0");
  EXPECT_EQ(first.param("examId"), "");
  EXPECT_EQ(first.param("platformType"), "5");
  EXPECT_EQ(first.param("appVersion"), "3.1.2");
  EXPECT_EQ(first.signature, peer::SignatureOutcome::Accepted);
  // The post has no body; every field travels in the signed URL.
  EXPECT_TRUE(first.rawBody.empty());

  struct Case {
    const char* name;
    std::function<void()> act;
    const char* year;
    std::function<std::string()> cursor;
    size_t rows;
  } cases[] = {
      {"next page", [&] { ui::driver::pullFooter(scoreTable(screen)); }, "0",
       [&] { return screen->examArray()[1]; }, 3},
      {"pull-down", [&] { ui::driver::pullHeader(scoreTable(screen)); }, "0",
       [] { return std::string(); }, 2},
      {"chosen year",
       [&] {
         ASSERT_TRUE(ui::driver::tapBarItem(screen->navigationItem().rightBarButtonItem()));
         ASSERT_TRUE(ui::driver::turnPicker(screen->layout()->yearPicker, 2));
         ASSERT_TRUE(ui::driver::tap(screen->layout()->pickerViewBarOKBtn));
       },
       nullptr, [] { return std::string(); }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cursor is read before acting, because the action changes examArray. For the next page it
    // is the second id of the current page of two, and a refresh or a chosen year sends none.
    const std::string cursor = c.cursor();
    const size_t before = http().requestCount(kScorePath);
    c.act();
    ASSERT_TRUE(waitForRequests(kScorePath, before + 1));
    ASSERT_TRUE(runUntil([&] { return !screen->loading(); }));
    const auto r = *http().lastRequest(kScorePath);
    // A null year in a case means the label picked at row 2, cut to its first four characters.
    EXPECT_EQ(r.param("year"), c.year ? c.year : screen->yearArray()[2].substr(0, 4));
    EXPECT_EQ(r.param("examId"), cursor);
    EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);
    EXPECT_EQ(screen->examArray().size(), c.rows);
    EXPECT_EQ(scoreTable(screen)->numberOfRows(0), static_cast<int>(c.rows));
    EXPECT_FALSE(screen->refreshHeaderView()->isRefreshing());
    EXPECT_FALSE(screen->refreshFooterView()->isRefreshing());
  }
  EXPECT_TRUE(screen->layout()->yearPicker->isHidden());
  // Popping runs viewWillDisappear, which closes the page view opened on appearing.
  nav->pop(false);
  EXPECT_EQ(test::pageEventsBesidesHome(),
            (std::vector<platform::Analytics::PageEvent>{{true, "成绩查询"}, {false, "成绩查询"}}));
}

// A year picked while the first request is held is stored but starts no request, since
// loadExamScore drops calls during a load; the next pull-down sends it.
TEST_F(ExamScoreViewControllerTest, AYearChosenDuringTheFirstLoadWaitsForTheNextRequest) {
  http().hold("POST", kScorePath);
  auto screen = openScores(false);
  ASSERT_TRUE(runUntil([&] { return http().waiting(kScorePath) == 1; }));
  screen->showYearPicker();
  ASSERT_TRUE(ui::driver::turnPicker(screen->layout()->yearPicker, 1));
  ASSERT_TRUE(ui::driver::tap(screen->layout()->pickerViewBarOKBtn));
  EXPECT_TRUE(screen->layout()->yearPicker->isHidden());
  EXPECT_EQ(screen->serchYear(), screen->yearArray()[1].substr(0, 4));
  http().release("POST", kScorePath);
  ASSERT_TRUE(runUntil([&] { return !screen->loading(); }));
  ASSERT_TRUE(settle());
  // Still one request, because the OK tap made during the load was dropped.
  EXPECT_EQ(http().requestCount(kScorePath), 1u);
  ASSERT_TRUE(ui::driver::pullHeader(scoreTable(screen)));
  ASSERT_TRUE(waitForRequests(kScorePath, 2));
  EXPECT_EQ(http().lastRequest(kScorePath)->param("year"), *screen->serchYear());
}

// Each case opens a new screen with a first page of two and queues one scripted reply for the next
// pull. An accepted page of one exam makes three rows. A refusal keeps the two rows and toasts the
// server's message or the default text. An empty page toasts only a message it carries. A failed
// refresh leaves no rows because the lists were cleared before the request.
TEST_F(ExamScoreViewControllerTest, RepliesGoodByEitherMarkAndFailuresKeepOrEmptyTheList) {
  const Json exam = {{"examId", "88"},
                     {"examName", "期中"},
                     {"objectList", Json::array({{{"subjectName", "语文"}, {"score", "90"}}})}};
  struct Case {
    const char* name;
    peer::Reply reply;
    bool refresh;
    size_t rows;  // after a first page of 2
    const char* toast;
  } cases[] = {
      {"success 0, error 0",
       peer::Reply::json({{"success", "0"}, {"error", "0"}, {"resultList", {exam}}}), false, 3,
       nullptr},
      {"success 1 without error", peer::Reply::json({{"success", "1"}, {"resultList", {exam}}}),
       false, 3, nullptr},
      {"refused with a message", peer::Reply::failure("学年不正确"), false, 2, "学年不正确"},
      {"refused without one", peer::Reply::json({{"success", "0"}}), false, 2, "获取失败！"},
      {"not a list", peer::Reply::json({{"success", "1"}, {"resultList", "x"}}), false, 2,
       "获取失败！"},
      {"an empty page with a message",
       peer::Reply::json(
           {{"success", "1"}, {"message", "没有更多了"}, {"resultList", Json::array()}}),
       false, 2, "没有更多了"},
      {"an empty page without one", peer::Reply::json({{"success", "1"}}), false, 2, nullptr},
      {"a failed refresh", peer::Reply::failure("出错了"), true, 0, "出错了"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = openScores();
    ASSERT_EQ(screen->examArray().size(), 2u);
    const size_t toastsBefore = toasts().size();
    http().replyOnce("POST", kScorePath, c.reply);
    const size_t before = http().requestCount(kScorePath);
    if (c.refresh) {
      ui::driver::pullHeader(scoreTable(screen));
    } else {
      ui::driver::pullFooter(scoreTable(screen));
    }
    ASSERT_TRUE(waitForRequests(kScorePath, before + 1));
    ASSERT_TRUE(runUntil([&] { return !screen->loading(); }));
    EXPECT_EQ(scoreTable(screen)->numberOfRows(0), static_cast<int>(c.rows));
    if (c.toast) {
      ASSERT_GT(toasts().size(), toastsBefore);
      EXPECT_EQ(lastToastText(), c.toast);
      EXPECT_DOUBLE_EQ(toasts().back().yOffset, 150);
    } else {
      EXPECT_EQ(toasts().size(), toastsBefore);
    }
    EXPECT_FALSE(screen->refreshFooterView()->isRefreshing());
    nav->pop(false);
  }
}

// One reply of three entries: the middle one has no examId and is dropped, so the rows are 1 and 2
// and the cursor is the last id, 2.
TEST_F(ExamScoreViewControllerTest, CardsDrawTheirSubjectsAtEitherScreenWidth) {
  http().replyOnce(
      "POST", kScorePath,
      peer::Reply::success({{"resultList",
                             {{{"examId", "1"},
                               {"examName", "期中考试"},
                               {"objectList",
                                {{{"subjectName", "语文"}, {"score", "-"}, {"avgScore", "85.5"}},
                                 {{"subjectName", "数学"}, {"score", 95}, {"avgScore", 88.5}},
                                 {{"subjectName", "英语"}, {"score", nullptr}}}}},
                              {{"examName", "没有编号"}},
                              {{"examId", "2"}}}}}));
  auto screen = openScores();
  ASSERT_EQ(screen->examArray(), (std::vector<std::string>{"1", "2"}));  // no id, no row
  EXPECT_EQ(screen->examId(), "2");
  // Three subjects give 4 * 28 + 60 = 172, and an exam with no score list gets 88.
  EXPECT_EQ(scoreTable(screen)->rectForRow({0, 0}).height(), 4 * 28 + 60);
  EXPECT_EQ(scoreTable(screen)->rectForRow({0, 1}).height(), 88);
  EXPECT_FALSE(scoreTable(screen)->allowsSelection);
  // Exam 2 has no name, so its card shows an empty one.
  EXPECT_EQ(name(screen, 1), "");
  // Numbers from the server read as their text; null stays empty.
  for (const auto& [ip, c] : scoreTable(screen)->buildEveryRow()) {
    if (ip.row != 0) continue;
    auto card = std::dynamic_pointer_cast<ExamScoreCell>(c);
    std::vector<std::string> texts;
    for (const auto& band : card->examScoreView->subviews())
      for (const auto& v : band->subviews())
        if (auto l = std::dynamic_pointer_cast<ui::Label>(v)) texts.push_back(l->text);
    // Subject names get two leading spaces and so does a bare "-" score, while numbers keep their
    // own text.
    EXPECT_EQ(texts, (std::vector<std::string>{"  语文", "  -", "85.5", "  数学", "95", "88.5",
                                               "  英语", "", ""}));
  }

  // A cell is built by hand at each screen width. The name and the score area are inset 14 on each
  // side, two subjects make a card of 2 * 28 + 88, and one half-point line at 27.5 separates the
  // two bands.
  for (double width : {320.0, 375.0}) {
    SCOPED_TRACE(width);
    platform::Device::current().screenWidth = width;
    ExamScoreCell cell;
    auto texts = [](const ui::View::Ptr& band) {
      std::vector<std::string> out;
      for (const auto& v : band->subviews())
        if (auto l = std::dynamic_pointer_cast<ui::Label>(v)) out.push_back(l->text);
      return out;
    };
    std::vector<ExamScore> scores = {{"", "语文", "-", "85.5"}, {"", "数学", "95", "88.5"}};
    cell.initData(scores, "期中考试");
    EXPECT_EQ(cell.examNameLabel->frame(), (ui::Rect{14, 28, width - 28, 28}));
    EXPECT_EQ(cell.rootView->frame(), (ui::Rect{0, 0, width, 2 * 28 + 88}));
    EXPECT_EQ(cell.examScoreView->frame(), (ui::Rect{14, 88, width - 28, 56}));
    std::vector<std::vector<std::string>> bands;
    std::vector<ui::Rect> lines;
    for (const auto& v : cell.examScoreView->subviews()) {
      // Lines are told from bands by their 0.5 height.
      if (v->frame().height() == 0.5) {
        lines.push_back(v->frame());
      } else {
        bands.push_back(texts(v));
      }
    }
    EXPECT_EQ(bands, (std::vector<std::vector<std::string>>{{"  语文", "  -", "85.5"},
                                                            {"  数学", "95", "88.5"}}));
    EXPECT_EQ(lines, (std::vector<ui::Rect>{{0, 27.5, width - 28, 0.5}}));
    EXPECT_EQ(texts(cell.rootView),
              (std::vector<std::string>{"期中考试", "  学科", "成绩", "班级平均分"}));
  }
}

// With no user the screen never sends a request, shows the failure toast and is already idle when
// openScores returns without waiting.
TEST_F(ExamScoreViewControllerTest, WithoutAUserNothingIsSent) {
  LoginedUser::setLoginedUser(nullptr);
  auto screen = openScores(false);
  EXPECT_FALSE(screen->loading());
  EXPECT_EQ(lastToastText(), "获取失败！");
  EXPECT_FALSE(screen->refreshHeaderView()->isRefreshing());
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(kScorePath), 0u);
}

}  // namespace
}  // namespace ql
