// The exclusive-features page on the app's stack against the local peer and the SQLite file:
// stored rows first, the server only when none are stored, the province filter, the tap and the
// feature card's count and icon.
#include "portal/Activity1422ViewController.h"

#include "portal/Activity1422Cell.h"
#include "portal/HomePagesFixture.h"

namespace ql {
namespace {

// A stored feature row of type 1422, titled "专题"+id with cpId "cp"+id, so each case can be checked
// against the browser it opens.
ColumnItem feature(const std::string& id, int order, const std::optional<std::string>& source) {
  ColumnItem c;
  c.columnType = 1422;
  c.columnId = id;
  c.orderNum = order;
  c.source = source;
  c.title = "专题" + id;
  c.cpId = "cp" + id;
  c.sourceAuthor = "-1";
  c.picUrl = "";
  return c;
}

// The same feature in the JSON shape a columnArray element takes in the server's reply.
Json element(const std::string& id, int order, const std::string& source) {
  return {{"id", id},          {"title", "专题" + id}, {"orderNum", order},    {"source", source},
          {"cpId", "cp" + id}, {"pictureUrl", ""},     {"sourceAuthor", "-1"}, {"clickedCount", 3}};
}

class Activity1422Test : public test::HomePagesTest {
 protected:
  // The request log is cleared after home settles, so the counts below include only this page's
  // requests. A reply is queued only when one is given; otherwise the page's request gets none.
  std::shared_ptr<Activity1422ViewController> open(std::optional<peer::Reply> columns = {}) {
    openHome();
    EXPECT_TRUE(settle());
    http().clearLog();
    if (columns) http().replyOnce("POST", ColumnTask::kColumnsPath, *columns);
    page = std::make_shared<Activity1422ViewController>();
    nav->push(page, false);
    EXPECT_TRUE(settle());
    return page;
  }
  std::vector<std::string> shownIds() {
    std::vector<std::string> ids;
    // The header row has no columnId, so it is listed as "header".
    for (const auto& c : page->dataList4City()) ids.push_back(c.columnId.value_or("header"));
    return ids;
  }
  // Pushing and popping another controller makes the page appear again and rerun viewWillAppear.
  void reappear() {
    nav->push(std::make_shared<ui::ViewController>(), false);
    nav->pop(false);
  }

  std::shared_ptr<Activity1422ViewController> page;
};

TEST_F(Activity1422Test, StoredFeaturesShowByOrderForTheProvinceWithoutARequest) {
  logInAs("13800000000");
  // With province "43", c ("4301,4402") and a ("4301") match, b ("4501") and x ("5101") do not,
  // and n has no source; by orderNum, a (1) comes before c (3).
  test::storeAccountColumns({feature("c", 3, "4301,4402"), feature("a", 1, "4301"),
                             feature("b", 2, "4501"), feature("x", 0, "5101"),
                             feature("n", 4, std::nullopt)});
  open();
  EXPECT_EQ(page->title(), "独家策划");
  EXPECT_EQ(page->regionId(), "43");
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"header", "a", "c"}));
  // Stored rows are present, so no request is made.
  EXPECT_EQ(http().requestCount(ColumnTask::kColumnsPath), 0u);
  EXPECT_EQ(page->activityTableView->numberOfRows(0), 3);
  EXPECT_DOUBLE_EQ(page->heightForRow(*page->activityTableView, {0, 0}), 128.5);
  EXPECT_DOUBLE_EQ(page->heightForRow(*page->activityTableView, {0, 1}), 195);
  // The province followed by its cities, the first of which is "4301" widened to "430100".
  ASSERT_EQ(page->regionIds().size(), 12u);
  EXPECT_EQ(page->regionIds()[0], "43");
  EXPECT_EQ(page->regionIds()[1], "430100");
  EXPECT_EQ(page->cityDictionary()["43"], "地市");
}

TEST_F(Activity1422Test, NothingStoredAsksOnceShowsReplyOrderAndNextTimeTheStoredOrder) {
  logInAs("13800000000");
  const Json package = {
      {"columnType", "1422"},
      {"columnArray",
       Json::array({element("b", 2, "4301"), element("a", 1, "4301"), element("z", 0, "5101")})}};
  // The reply lists b before a, and z is for another province.
  open(peer::Reply::success({{"columnPackageArray", Json::array({package})}}));
  ASSERT_TRUE(runUntil([&] { return page->dataList4City().size() == 3; }));
  // The reply order is kept as sent: b (orderNum 2) before a (orderNum 1).
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"header", "b", "a"}));
  EXPECT_EQ(http().requestCount(ColumnTask::kColumnsPath), 1u);
  EXPECT_EQ(http().requestsTo(ColumnTask::kColumnsPath)[0].param("columnTypesStr"), "1422");
  ASSERT_TRUE(
      runUntil([&] { return ColumnDao::findColumnType2Columns({"1422"})["1422"].size() == 3; }));
  reappear();
  // This time the rows come from the store, sorted by orderNum.
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"header", "a", "b"}));
  ASSERT_TRUE(settle());
  // The store is no longer empty, so no second request is made.
  EXPECT_EQ(http().requestCount(ColumnTask::kColumnsPath), 1u);
}

TEST_F(Activity1422Test, AFailingServerLeavesTheHeaderAlone) {
  logInAs("13800000000");
  open();
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(ColumnTask::kColumnsPath), 1u);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"header"}));
  auto cell =
      std::dynamic_pointer_cast<Activity1422Cell>(page->activityTableView->cellForRow({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->mainImageView->frame().height(), 128.5);
  EXPECT_FALSE(cell->bottomView);
  // Tapping the header opens nothing, so the page stays on top.
  ASSERT_TRUE(ui::driver::selectRow(page->activityTableView, {0, 0}));
  advance(1);
  EXPECT_EQ(top(), page);
}

TEST_F(Activity1422Test, TapOpensTheFeatureWithItsColumnId) {
  logInAs("13800000000");
  const std::string plain = portal() + "/app/plain.htm";
  std::vector<ColumnItem> items = {feature("a", 1, "4301"), feature("b", 2, "4301"),
                                   feature("c", 3, "4301")};
  items[0].remark = plain;
  items[1].remark = plain + "?k=1";
  items[2].remark = "家长会";
  test::storeAccountColumns(items);
  open();
  struct Case {
    int row;
    std::string url;  // "" nothing
  };
  for (const Case& c :
       std::vector<Case>{{1, plain + "?columnId=a"}, {2, plain + "?k=1&columnId=b"}, {3, ""}}) {
    SCOPED_TRACE(c.row);
    ASSERT_TRUE(ui::driver::selectRow(page->activityTableView, {0, c.row}));
    advance(1);
    if (c.url.empty()) {
      EXPECT_EQ(top(), page);
      continue;
    }
    ASSERT_TRUE(browser());
    EXPECT_EQ(browser()->url, c.url);
    EXPECT_EQ(browser()->title(), "专题" + std::string(c.row == 1 ? "a" : "b"));
    EXPECT_EQ(browser()->cpId, c.row == 1 ? "cpa" : "cpb");
    EXPECT_EQ(browser()->appPage, "djch");
    EXPECT_EQ(browser()->backController.lock(), page);
    nav->pop(false);
  }
  // Opening a 1422 feature never asks for a portal ticket.
  EXPECT_TRUE(ticketRequests().empty());
}

TEST_F(Activity1422Test, TheCountFitsItsWidthAndPushesTheIconLeft) {
  double previousIcon = 1e9;
  for (int count : {7, 123, 123456}) {
    SCOPED_TRACE(count);
    ColumnItem item = feature("a", 1, "4301");
    item.clickedCount = count;
    Activity1422Cell cell(item);
    const double width = Activity1422Cell::caclTitleWidth(std::to_string(count), 14);
    EXPECT_DOUBLE_EQ(cell.numLabel->frame().width(), width);
    // The count label's right edge stays 8 from the bottom bar's right edge whatever its width.
    EXPECT_DOUBLE_EQ(cell.numLabel->frame().x() + width, cell.bottomView->frame().width() - 8);
    EXPECT_DOUBLE_EQ(cell.hotView->frame().x() + 15.5, cell.numLabel->frame().x() - 5);
    // A wider count moves the icon further left, so each icon x is below the previous one.
    EXPECT_LT(cell.hotView->frame().x(), previousIcon);
    previousIcon = cell.hotView->frame().x();
    EXPECT_EQ(cell.numLabel->text, std::to_string(count));
  }
}

}  // namespace
}  // namespace ql
