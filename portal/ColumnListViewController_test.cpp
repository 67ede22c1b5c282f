// The "精彩活动" time line against the local peer: the request signed with "null" for everyone,
// the reversed rows and the scroll to the end, the placeholder rows of a failed or empty load,
// the measured row heights and the bubble's layout with its real picture, and the opening of a
// column's detail page.
#include "portal/ColumnListViewController.h"

#include <gtest/gtest.h>

#include "foundation/SecurityUtils.h"
#include "foundation/StyleUtil.h"
#include "platform/Json.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "portal/ColumnCell.h"
#include "portal/ColumnPagesFixture.h"
#include "portal/ColumnViewController.h"
#include "testpeer/ColumnPageRoutes.h"

namespace ql {
namespace {

using test::ColumnPagesTest;

// The expected frames are built from this width. Bubble-wide parts are 375 - 40 = 335 wide.
constexpr double kW = 375;  // the device profile's screen

// Builds one list element with the keys `activityColumn` reads. "pictureUrl" is empty, so no
// download starts unless a test sets it.
Json column(const std::string& id, const std::string& title, const std::string& remark,
            const std::string& modifyTime) {
  return {{"id", id},         {"title", title},
          {"pictureUrl", ""}, {"modifyTime", modifyTime},
          {"remark", remark}, {"content", "column/" + id + ".html"}};
}

// Row ids in display order, with an absent id read as "". A reversed reply therefore shows as a
// reversed vector.
std::vector<std::string> shownIds(const ColumnListViewController& page) {
  std::vector<std::string> ids;
  for (const auto& row : page.resultList()) ids.push_back(row.result.columnId.value_or(""));
  return ids;
}

// The cell the table shows for a row, scrolled into view or not.
std::shared_ptr<ColumnCell> cellAt(const ColumnListViewController& page, int row) {
  // Walks every built row, not only the visible ones. It returns null when no row matches or the
  // cell is not a `ColumnCell`, so callers assert on the result first.
  for (const auto& [ip, cell] : page.listTableView->buildEveryRow()) {
    if (ip.row == row) return std::dynamic_pointer_cast<ColumnCell>(cell);
  }
  return nullptr;
}

std::string placeholderText(const ColumnListViewController& page) {
  auto cell = page.listTableView->cellForRow({0, 0});
  if (!cell || cell->subviews().empty()) return "<none>";
  auto label = std::dynamic_pointer_cast<ui::Label>(cell->subviews().back());
  return label ? label->text : "<none>";
}

// The same checks run once as a visitor and once logged in. Both expect the key to hash the query
// with "null" appended, so logging in must not change the request.
TEST_F(ColumnPagesTest, OneRequestSignedWithNullForVisitorsAndUsersShowsTheNewestLast) {
  // The hashed text is the query followed directly by the tail, with no separator.
  const std::string expectedQuery =
      "columnType=6501&securyKey=" + SecurityUtils::md5HexDigest("columnType=6501null");
  // Visitor first. `logIn` is not undone, so the second pass runs as a user.
  for (const bool user : {false, true}) {
    SCOPED_TRACE(user ? "user" : "visitor");
    if (user) logIn();
    // Clears the log and the analytics so that each pass counts only its own request and page
    // events.
    http().clearLog();
    platform::Analytics::shared().clear();
    auto page = openList();
    const auto asked = http().requestsTo(peer::kColumnListRoute);
    // Exactly one POST per opening, with its parameters in the query and an empty body.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, "POST");
    EXPECT_EQ(asked[0].rawQuery, expectedQuery);
    EXPECT_TRUE(asked[0].rawBody.empty());
    EXPECT_EQ(asked[0].signature, peer::SignatureOutcome::Accepted);

    EXPECT_EQ(page->title(), "精彩活动");
    EXPECT_FALSE(page->progressBar->running);
    EXPECT_FALSE(page->isFirstLoad());
    // The server's first column is the last row, and the page opens there.
    EXPECT_EQ(shownIds(*page), (std::vector<std::string>{"6501001", "6501002", "6501003"}));
    // With three rows the page scrolls to row 2, the last, aligned to its top.
    ASSERT_TRUE(page->listTableView->lastScrollToRow);
    EXPECT_EQ(page->listTableView->lastScrollToRow->first, (ui::IndexPath{0, 2}));
    EXPECT_EQ(page->listTableView->lastScrollToRow->second, ui::ScrollPosition::Top);
    // Opening logs a page-begin event under the title, and popping logs the matching end event.
    EXPECT_EQ(test::pageEventsBesidesHome().front(),
              (platform::Analytics::PageEvent{true, "精彩活动"}));
    nav->pop(false);
    EXPECT_EQ(test::pageEventsBesidesHome().back(),
              (platform::Analytics::PageEvent{false, "精彩活动"}));
  }
}

// Each case opens a new page against one scripted reply or a dropped connection, then checks the
// toast, the rows, the placeholder and the scroll.
TEST_F(ColumnPagesTest, FailedBrokenEmptyAndSingleReplies) {
  struct Case {
    const char* name;
    std::optional<peer::Reply> reply;  // none: the transport fails
    std::string toast;
    std::string placeholder;  // "" a blank row; "<none>" rows of columns
    size_t rows;
    bool scrolled;
  };
  const Json one = Json::array({column("1", "只有一条", "摘要", "2026-12-10 09:30:00")});
  // A non-array list fails like a refusal. An empty or absent list is a success with no rows and
  // shows the no-record text without a toast. Even a single column is not scrolled to.
  const std::vector<Case> cases{
      {"refused", peer::Reply::failure("不行"), "获取失败！", "", 0, false},
      {"no transport", std::nullopt, "获取失败！", "", 0, false},
      {"list not a list", peer::Reply::success({{"columnList", "x"}}), "获取失败！", "", 0, false},
      {"empty list", peer::Reply::success({{"columnList", Json::array()}}), "", "暂无记录显示", 0,
       false},
      {"no list", peer::Reply::success(), "", "暂无记录显示", 0, false},
      {"one column", peer::Reply::success({{"columnList", one}}), "", "<none>", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.reply) {
      http().replyOnce("POST", peer::kColumnListRoute, *c.reply);
    } else {
      // Closing the connection makes the transport fail instead of the server refusing.
      http().setFault("POST", peer::kColumnListRoute, {peer::Fault::Kind::CloseConnection});
    }
    // The toast count before opening, so a toast from an earlier case is not taken for this one's.
    const size_t shown = toasts().size();
    auto page = openList();
    // The fault is cleared after the page has read its reply, so the later cases and the final
    // reload reach the peer.
    http().setFault("POST", peer::kColumnListRoute, {});
    // Compares against "" when the opening showed no new toast.
    EXPECT_EQ(toasts().size() > shown ? lastToastText() : "", c.toast);
    if (!c.toast.empty()) {
      EXPECT_EQ(lastToastSeconds(), 3.0);
    }
    EXPECT_FALSE(page->progressBar->running);
    EXPECT_EQ(page->resultList().size(), c.rows);
    auto& table = *page->listTableView;
    // The table always has one row: the placeholder when there are no columns, and the column
    // itself when there is one.
    EXPECT_EQ(table.numberOfRows(0), 1);
    EXPECT_EQ(placeholderText(*page), c.placeholder);
    if (c.rows == 0) {
      // The placeholder row is `kPlaceholderHeight` high.
      EXPECT_EQ(table.rectForRow({0, 0}).height(), 80);
    }
    EXPECT_EQ(table.lastScrollToRow.has_value(), c.scrolled);
    nav->pop(false);
  }

  // A later failed load keeps the rows it had.
  auto page = openList();
  // The default peer reply has three columns.
  ASSERT_EQ(page->resultList().size(), 3u);
  http().replyOnce("POST", peer::kColumnListRoute, peer::Reply::failure("忙"));
  // Reloads the same page against a scripted refusal.
  page->loadColumns();
  settle();
  EXPECT_EQ(lastToastText(), "获取失败！");
  // After the failure toast, the rows of the first load remain in their order.
  EXPECT_EQ(shownIds(*page), (std::vector<std::string>{"6501001", "6501002", "6501003"}));
}

// Five crafted columns check the measured heights, the bubble frames, the time stamps against the
// fixture's manual clock, the picture download and the touch highlight.
TEST_F(ColumnPagesTest, RowHeightsBubbleLayoutTimeTextsAndPicture) {
  // Ninety ASCII characters, long enough to wrap at width 335.
  const std::string longTitle(3 * 30, 'a');  // ASCII wraps by the measurer's width table
  const std::string longRemark =
      "冬季运动会分为亲子接力、跳绳、拔河三个项目，每个家庭可以报名两个项目，报名截止到本周五。";
  Json list = Json::array({
      column("A", longTitle, longRemark, "2026-12-10 09:30:00"),
      column("B", "昨天的活动", "短", "2026-12-09 18:05:00"),
      column("C", "今年的活动", "短", "2026-11-20 15:00:00"),
      column("D", "去年的活动", "", "2025-06-01 08:00:00"),
      column("E", "没有时间", "短", "不是时间"),
  });
  // Only A gets a picture, on the peer's resource host, so exactly one download is expected.
  list[0]["pictureUrl"] = http().baseUrl() + "/res/columns/6501/6501003.jpg";
  http().replyOnce("POST", peer::kColumnListRoute, peer::Reply::success({{"columnList", list}}));
  auto page = openList();
  // The reply order A to E is shown reversed, so the server's first column is row 4, the last row.
  ASSERT_EQ(shownIds(*page), (std::vector<std::string>{"E", "D", "C", "B", "A"}));
  auto& table = *page->listTableView;

  // Each row is 61 + its bubble; the last one 20 more.
  const ColumnCellData& a = page->resultList()[4];
  // The title is measured in bold 17 at width 335 with a height bound of 667. The content is
  // measured in system 14 with a bound of 3 * 667.
  EXPECT_EQ(a.titleHeight,
            StyleUtil::getTextSize(longTitle, ui::Font::boldSystem(17), {kW - 40, 667}).height);
  EXPECT_GT(a.titleHeight, ui::Font::boldSystem(17).lineHeight());  // it wraps
  EXPECT_EQ(a.contentHeight,
            StyleUtil::getTextSize(longRemark, ui::Font::system(14), {kW - 40, 3 * 667}).height);
  EXPECT_EQ(a.wordsSize.height, a.contentHeight);
  // Rows 0 to 3 are 61 plus their bubble. Only the last row adds `kLastRowExtra`.
  for (int row = 0; row < 4; ++row) {
    auto cell = cellAt(*page, row);
    ASSERT_TRUE(cell);
    EXPECT_EQ(table.rectForRow({0, row}).height(), 61 + cell->wrapView->frame().height());
  }
  auto last = cellAt(*page, 4);
  ASSERT_TRUE(last);
  // The bubble is title plus content plus a fixed 262. It sits 61 down, below the time view, and
  // 10 in from each side.
  const double bubble = a.titleHeight + a.contentHeight + 262;
  EXPECT_EQ(last->wrapView->frame(), (ui::Rect{10, 61, kW - 20, bubble}));
  // The last row's height is 61 + bubble + 20.
  EXPECT_EQ(table.rectForRow({0, 4}).height(), 61 + bubble + 20);

  // The bubble's parts, from its top.
  const double t = a.titleHeight, c = a.contentHeight;
  EXPECT_EQ(last->wrapView->tag(), ColumnCell::kColumnTag);
  // Each part's top is the title height t, the content height c or both, plus a fixed offset. A
  // taller title or remark moves every part below it.
  EXPECT_EQ(last->titleLabel->frame(), (ui::Rect{10, 10, kW - 40, t}));
  EXPECT_EQ(last->dateLabel->frame().y(), t + 15);
  EXPECT_EQ(last->dateLabel->text, "12月10日");
  EXPECT_EQ(last->imageView->frame().y(), t + 42);
  EXPECT_EQ(last->imageView->frame().height(), 155);
  EXPECT_EQ(last->contentLabel->frame(), (ui::Rect{10, t + 209, kW - 40, c}));
  EXPECT_EQ(last->lineView->frame().y(), t + c + 223);
  EXPECT_EQ(last->readFullLabel->frame(), (ui::Rect{10, t + c + 233, 100, 20}));
  EXPECT_EQ(last->readFullBtn->frame(), (ui::Rect{kW - 42, t + c + 231, 16, 26}));
  // The image tip stays hidden while the column has a picture.
  EXPECT_TRUE(last->imageTipLabel->isHidden());

  // The time stamps: today, yesterday, this year, another year, none.
  const std::vector<std::pair<int, std::string>> stamps{
      {4, "09:30"}, {3, "昨天 18:05"}, {2, "11-20 15:00"}, {1, "2025-06-01 08:00"}, {0, ""}};
  for (const auto& [row, text] : stamps) {
    auto cell = cellAt(*page, row);
    EXPECT_EQ(cell->timeLabel->text, text);
    const double width = StyleUtil::getTextSize(text, ui::Font::system(11)).width;
    // The time view is the text width plus 70, centred: x = (375 - width - 70) / 2. The label sits
    // 35 in and 30 down.
    EXPECT_EQ(cell->timeView->frame(), (ui::Rect{(kW - width - 70) / 2, 0, width + 70, 61}));
    EXPECT_EQ(cell->timeLabel->frame(), (ui::Rect{35, 30, width, 11}));
  }
  // An unparsable modify time also leaves the date label empty.
  EXPECT_EQ(cellAt(*page, 0)->dateLabel->text, "");

  // The picture comes from the resource host as real JPEG bytes.
  ASSERT_TRUE(runUntil([&] { return cellAt(*page, 4)->imageView->image() != nullptr; }));
  EXPECT_GT(cellAt(*page, 4)->imageView->image()->size().width, 0);
  // Rebuilding the cells through `cellAt` does not fetch the picture again.
  EXPECT_EQ(http().requestCount("/res/columns/6501/6501003.jpg"), 1u);

  // A touch greys the bubble until it ends or is cancelled.
  auto bubble4 = cellAt(*page, 4)->wrapView;
  // Began greys the bubble, and both ending phases restore white.
  for (const auto end : {ui::driver::TouchPhase::Ended, ui::driver::TouchPhase::Cancelled}) {
    ui::driver::touch(bubble4, ui::driver::TouchPhase::Began, {5, 5});
    EXPECT_EQ(bubble4->backgroundColor(), ui::Color::hex("#f2f2f2"));
    ui::driver::touch(bubble4, end, {5, 5});
    EXPECT_EQ(bubble4->backgroundColor(), ui::Color::white());
  }
}

// Tapping the bubble and tapping the read-full arrow must each push the same detail page for one
// column.
TEST_F(ColumnPagesTest, BubbleAndArrowOpenTheDetailWithItsTitles) {
  auto page = openList();
  ASSERT_EQ(page->resultList().size(), 3u);
  struct Opening {
    const char* how;
    std::function<bool(const ColumnCell&)> tap;
  };
  const std::vector<Opening> openings{
      {"bubble", [](const ColumnCell& c) { return ui::driver::tap(c.wrapView); }},
      {"arrow", [](const ColumnCell& c) { return ui::driver::tap(c.readFullBtn); }},
  };
  for (const auto& o : openings) {
    SCOPED_TRACE(o.how);
    // Row 2 is the last of three, the server's first column.
    auto cell = cellAt(*page, 2);
    ASSERT_TRUE(cell);
    // `tap` reports whether the view handled the touch.
    EXPECT_TRUE(o.tap(*cell));
    auto detail = std::dynamic_pointer_cast<ColumnViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    // The detail receives the id, the title in four places, the content path and the date label's
    // text.
    EXPECT_EQ(detail->columnId, "6501003");
    EXPECT_EQ(detail->title(), "冬季亲子运动会报名开始啦");
    EXPECT_EQ(detail->navTitle, "冬季亲子运动会报名开始啦");
    EXPECT_EQ(detail->columnTitle, "冬季亲子运动会报名开始啦");
    EXPECT_EQ(detail->contentUrl, "/column/6501003.html");
    EXPECT_EQ(detail->date, "12月10日");
    EXPECT_EQ(detail->titleLabel->text, "冬季亲子运动会报名开始啦");
    // Pops and settles so that the next opening finds the list on top again.
    nav->pop(false);
    settle();
  }
}

}  // namespace
}  // namespace ql
