// The hot-topics page on the app's stack against the local peer's 20 demo topics: paging,
// refresh and load-more with their failures, row heights, the tap and the deck.
#include "portal/HotPostViewController.h"

#include "platform/services/Analytics.h"
#include "portal/HomePagesFixture.h"
#include "shell/AppDelegate.h"
#include "shell/DeckContainer.h"
#include "testpeer/HomeBlockRoutes.h"

namespace ql {
namespace {

// The peer's page route. pagesAsked reads each request's pageIndex from it in the order sent.
constexpr const char* kPageRoute = "/column/getColumnsByPage.htm";

class HotPostTest : public test::HomePagesTest {
 protected:
  // The request log is cleared after the home page settles, so pagesAsked sees only this page's
  // requests. The push runs viewDidLoad and with it the first page load.
  std::shared_ptr<HotPostViewController> openPage() {
    logInAs("13800000000");
    openHome();
    EXPECT_TRUE(settle());
    http().clearLog();
    hot = std::make_shared<HotPostViewController>();
    nav->push(hot, false);
    EXPECT_TRUE(settled());
    return hot;
  }
  bool settled() {
    // Done when no load is pending and all other work has settled.
    return runUntil([&] { return !hot->loading(); }) && settle();
  }
  std::vector<std::string> pagesAsked() {
    std::vector<std::string> pages;
    for (const auto& r : http().requestsTo(kPageRoute)) pages.push_back(*r.param("pageIndex"));
    return pages;
  }
  // The row count as the table gets it from the page's numberOfRows.
  int rows() { return hot->hotPostTable->numberOfRows(0); }

  std::shared_ptr<HotPostViewController> hot;
};

// There are 20 demo topics at 15 per page. Page 1 gives 15 rows and page 2 the last 5, so 20 in
// all.
TEST_F(HotPostTest, FirstPageAtLoadThenNextPagesAndAPullWhileLoadingSendsNothing) {
  openPage();
  EXPECT_EQ(hot->title(), "今日关注");
  EXPECT_EQ(rows(), 15);
  EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1"}));
  EXPECT_EQ(http().requestsTo(kPageRoute)[0].param("pageSize"), "15");
  // The page-view statistic from viewDidLoad reaches the peer as module 110014.
  ASSERT_TRUE(runUntil([&] { return http().requestCount("/api/uploadModuleMining.htm") == 1; }));
  const Json mined = Json::parse(
      http().requestsTo("/api/uploadModuleMining.htm")[0].param("mListStr").value_or("[]"));
  EXPECT_EQ(mined.at(0).value("moduleId", ""), "110014");
  EXPECT_FALSE(hot->refreshHeaderView->isRefreshing());

  // Holding the route keeps the load-more pending, so the header and footer pulls that follow find
  // loading set and send nothing.
  http().hold("POST", kPageRoute);
  ASSERT_TRUE(ui::driver::pullFooter(hot->hotPostTable));
  ASSERT_TRUE(runUntil([&] { return http().waiting(kPageRoute) == 1; }));
  ui::driver::pullHeader(hot->hotPostTable);
  ui::driver::pullFooter(hot->hotPostTable);
  http().release("POST", kPageRoute);
  ASSERT_TRUE(settled());
  EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(rows(), 20);
  EXPECT_FALSE(hot->refreshHeaderView->isRefreshing());
  EXPECT_FALSE(hot->refreshFooterView->isRefreshing());
}

TEST_F(HotPostTest, FailuresKeepTheRowsAndAFailedLoadMoreAsksTheSamePageAgain) {
  openPage();
  // The failed refresh asks for page 1 again and keeps the 15 rows.
  http().replyOnce("POST", kPageRoute, peer::Reply::failure("忙"));
  ASSERT_TRUE(ui::driver::pullHeader(hot->hotPostTable));
  ASSERT_TRUE(settled());
  EXPECT_EQ(rows(), 15);

  http().replyOnce("POST", kPageRoute, peer::Reply::failure("忙"));
  ASSERT_TRUE(ui::driver::pullFooter(hot->hotPostTable));
  ASSERT_TRUE(settled());
  ASSERT_TRUE(ui::driver::pullFooter(hot->hotPostTable));
  ASSERT_TRUE(settled());
  // The requests are page 1 at open, 1 for the failed refresh, 2 for the failed load-more and 2
  // for the retry. The retry succeeds and sets the index to 2.
  EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "1", "2", "2"}));
  EXPECT_EQ(rows(), 20);
  EXPECT_EQ(hot->pageIndex(), 2u);
}

TEST_F(HotPostTest, ListedIdsAreSkippedAndDuplicatesWithinAPageAreKept) {
  openPage();
  // Id 9601 is already listed from page 1, so it is skipped. Both "x" entries are appended: 15 + 2
  // = 17 rows.
  const Json page = Json::array({Json{{"id", "9601"}, {"ti", "旧"}, {"cpId", ""}},
                                 Json{{"id", "x"}, {"ti", "新"}, {"cpId", ""}},
                                 Json{{"id", "x"}, {"ti", "新"}, {"cpId", ""}}});
  http().replyOnce("POST", kPageRoute, peer::Reply::success({{"columnList", page}}));
  ASSERT_TRUE(ui::driver::pullFooter(hot->hotPostTable));
  ASSERT_TRUE(settled());
  EXPECT_EQ(rows(), 17);
  EXPECT_EQ(hot->columnArray()->at(15).columnId, "x");
  EXPECT_EQ(hot->columnArray()->at(16).columnId, "x");
}

TEST_F(HotPostTest, RowHeightsFromTheMeasurerAndTheTapOpensTheArticle) {
  openPage();
  auto height = [&](int row) { return hot->heightForRow(*hot->hotPostTable, {0, row}); };
  // Row 0's short title keeps the 36-point floor, while row 2's long title measures taller.
  EXPECT_DOUBLE_EQ(height(0), 36);
  EXPECT_GT(height(2), 36);  // the long title
  EXPECT_DOUBLE_EQ(HotPostViewController::getCellHeight(""), 36);
  auto cell = hot->hotPostTable->cellForRow({0, 0});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->textLabel()->text, "热点话题01");
  EXPECT_EQ(cell->accessoryType, ui::AccessoryType::DisclosureIndicator);

  ASSERT_TRUE(ui::driver::selectRow(hot->hotPostTable, {0, 0}));
  ASSERT_TRUE(settle());
  ASSERT_TRUE(browser()) << top()->screenName();
  // The article address is the portal root, then /html/jrgz/, then the item id with ".html".
  EXPECT_EQ(browser()->url, portal() + "/html/jrgz/9601.html");
  EXPECT_EQ(browser()->cpId, "cp9601");
  EXPECT_EQ(browser()->appPage, "index");
  EXPECT_EQ(browser()->backController.lock(), hot);
}

TEST_F(HotPostTest, AppearingPansTheDeckAndComingBackResetsThePageButKeepsTheRows) {
  platform::Analytics::shared().clear();
  openPage();
  auto deck = AppDelegate::getDeckController();
  ASSERT_TRUE(deck);
  EXPECT_EQ(deck->panningView, hot->view());
  EXPECT_TRUE(deck->isEnabled());
  ASSERT_TRUE(ui::driver::pullFooter(hot->hotPostTable));
  ASSERT_TRUE(settled());
  EXPECT_EQ(hot->pageIndex(), 2u);

  nav->push(std::make_shared<ui::ViewController>(), false);
  // Coming back runs viewWillAppear, which resets the page index to 1 and keeps all 20 rows.
  nav->pop(false);
  EXPECT_EQ(hot->pageIndex(), 1u);
  EXPECT_EQ(rows(), 20);
  ASSERT_TRUE(ui::driver::pullFooter(hot->hotPostTable));
  ASSERT_TRUE(settled());
  // The next load-more asks for page 2 again. Its 5 ids are all listed, so the rows stay at 20.
  EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "2"}));
  EXPECT_EQ(rows(), 20);

  std::vector<platform::Analytics::PageEvent> hotEvents;
  for (const auto& e : platform::Analytics::shared().pageEvents()) {
    if (e.page == "热门话题") hotEvents.push_back(e);
  }
  std::string seen;
  for (const auto& e : hotEvents) seen += e.begin ? "begin " : "end ";
  // The page logs begin on opening, end when covered by the pushed page, and begin again on
  // return.
  EXPECT_EQ(seen, "begin end begin ");
}

}  // namespace
}  // namespace ql
