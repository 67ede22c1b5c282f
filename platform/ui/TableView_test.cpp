/*
 * Tests how a TableView built over two contact sections asks its data source for rows, lays them
 * out, reuses cells and handles user actions through the test driver. Each test starts from the
 * fixture: a 300-point-tall table at y 64 in a key window, already reloaded once. The shared
 * Contacts object serves as both data source and delegate and records every height request, cell
 * request and selection, so the tests can check when and how often the table calls back.
 */
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include "platform/ui/Describe.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "testing/Fixture.h"

namespace ql::ui {
namespace {

// Two sections of contacts; heights 50, headers 30 with a view, index titles A and B.
class Contacts : public TableViewDataSource, public TableViewDelegate {
 public:
  // Section 0 holds three rows; section 1 starts empty and is filled with B0 to B29 by the
  // constructor, for 33 rows in total.
  std::vector<std::vector<std::string>> rows{{"安", "白", "陈"}, {}};
  // Logs of the index paths the table passed to heightForRow, cellForRow and didSelectRow, in call
  // order; tests clear them to count calls after a given step.
  std::vector<IndexPath> heightsAsked, cellsAsked, selected;
  // Counts cells built because the reuse queue had none, which shows whether the table recycled an
  // off-screen cell.
  int made = 0;

  Contacts() {
    for (int i = 0; i < 30; ++i) rows[1].push_back("B" + std::to_string(i));
  }
  int numberOfSections(TableView&) override { return static_cast<int>(rows.size()); }
  int numberOfRows(TableView&, int s) override { return static_cast<int>(rows[s].size()); }
  // Tries the reuse queue first and builds a cell only on a miss, so `made` counts only fresh
  // cells.
  std::shared_ptr<TableViewCell> cellForRow(TableView& t, IndexPath ip) override {
    cellsAsked.push_back(ip);
    auto cell = t.dequeueReusableCell("contact");
    if (!cell) {
      cell = std::make_shared<TableViewCell>(CellStyle::Default, "contact");
      ++made;
    }
    cell->textLabel()->text = rows[ip.section][ip.row];
    return cell;
  }
  double heightForRow(TableView&, IndexPath ip) override {
    heightsAsked.push_back(ip);
    return 50;
  }
  double heightForHeader(TableView&, int) override { return 30; }
  View::Ptr viewForHeader(TableView&, int s) override {
    auto l = std::make_shared<Label>();
    l->text = s == 0 ? "A" : "B";
    return l;
  }
  std::vector<std::string> sectionIndexTitles(TableView&) override { return {"A", "B"}; }
  int sectionForSectionIndexTitle(TableView&, const std::string& title, int) override {
    return title == "B" ? 1 : 0;
  }
  // Only section 0 is editable, so a swipe on any section 1 row offers no delete.
  bool canEditRow(TableView&, IndexPath ip) override { return ip.section == 0; }
  // Removes the row from the model before telling the table. The table's row count then matches
  // the data when deleteRows runs.
  void commitEditingStyle(TableView& t, EditingStyle, IndexPath ip) override {
    rows[ip.section].erase(rows[ip.section].begin() + ip.row);
    t.deleteRows({ip}, RowAnimation::Fade);
  }
  // Deselects at once, so after a tap no row stays selected.
  void didSelectRow(TableView& t, IndexPath ip) override {
    selected.push_back(ip);
    t.deselectRow(ip, true);
  }
};

class TableViewTest : public test::Fixture {
 protected:
  // The data source and delegate are set before reloadData, so the first reload already runs
  // against the Contacts data.
  void SetUp() override {
    test::Fixture::SetUp();
    window = Window::make();
    window->makeKeyAndVisible();
    table->setDataSource(contacts);
    table->setTableDelegate(contacts);
    window->addSubview(table);
    table->reloadData();
  }
  void TearDown() override {
    // Clears every window between tests so the key window and the hit tests do not carry over.
    Window::resetAll();
    test::Fixture::TearDown();
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect{0, 64, 375, 300});
  std::shared_ptr<Contacts> contacts = std::make_shared<Contacts>();
};

TEST_F(TableViewTest, HeightsForEveryRowCellsOnlyForVisibleOnes) {
  // Every row's height is asked (3 + 30), even though only a few rows show.
  EXPECT_EQ(contacts->heightsAsked.size(), 33u);
  // 300 points show header A (30), three rows (150), header B (30) and two rows of B.
  EXPECT_EQ(contacts->cellsAsked, (std::vector<IndexPath>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}));
  // The content height is 30 + 3×50 + 30 + 30×50 = 1710.
  EXPECT_EQ(table->contentSize().height, 30 + 150 + 30 + 1500);
  // Row 1.1 starts at 30 + 150 + 30 + 50 = 260, past the 300-point bottom edge only in part, so it
  // still counts as visible.
  EXPECT_EQ(table->rectForRow({1, 1}), (Rect{0, 260, 375, 50}));
  EXPECT_EQ(table->cellForRow({0, 1})->textLabel()->text, "白");
  // Row 1.5 is off screen, so it has no cell.
  EXPECT_FALSE(table->cellForRow({1, 5}));
  std::string text = describe(window);
  EXPECT_NE(text.find("TableView (0,64,375,300) rows=[3,30]"), std::string::npos) << text;
  EXPECT_NE(text.find("text=\"陈\""), std::string::npos);
}

TEST_F(TableViewTest, CellsAreReusedOnlyAfterLeavingTheScreen) {
  // Five cells were built for the five visible rows of the first layout.
  EXPECT_EQ(contacts->made, 5);
  EXPECT_FALSE(table->dequeueReusableCell("contact"));
  auto first = table->cellForRow({0, 0});
  // After the 100-point drag the visible span is 100 to 400. Row 0.0 (30 to 80) drops out; 1.2
  // (310 to 360) and 1.3 (360 to 410) enter.
  driver::drag(table, {0, -100});  // row 0.0 leaves; rows 1.2 and 1.3 come in
  EXPECT_FALSE(table->cellForRow({0, 0}));
  EXPECT_EQ(contacts->made, 6) << "one new cell: the one that left was used again";
  EXPECT_TRUE(table->cellForRow({1, 2}) == first || table->cellForRow({1, 3}) == first);
  EXPECT_EQ(first->textLabel()->text.substr(0, 1), "B");
  // A reload asks every height again and cells only for what shows.
  contacts->heightsAsked.clear();
  contacts->cellsAsked.clear();
  table->reloadData();
  EXPECT_EQ(contacts->heightsAsked.size(), 33u);
  // At offset 100 the rows 0.1, 0.2 and 1.0 to 1.3 show, which makes six cells.
  EXPECT_EQ(contacts->cellsAsked.size(), 6u);
  // The test driver can build every row.
  auto all = table->buildEveryRow();
  ASSERT_EQ(all.size(), 33u);
  EXPECT_EQ(all[32].second->textLabel()->text, "B29");
}

TEST_F(TableViewTest, SelectionSwipeDeleteIndexTitlesAndScrolling) {
  EXPECT_TRUE(driver::selectRow(table, {0, 2}));
  EXPECT_EQ(contacts->selected, (std::vector<IndexPath>{{0, 2}}));
  EXPECT_FALSE(table->indexPathForSelectedRow());  // the screen deselected it
  // Swipe-delete: only editable rows; the commit removes the row.
  EXPECT_EQ(table->userSwipeRow({1, 0}), std::nullopt);
  // The swipe shows the delete button title for an editable row.
  EXPECT_EQ(table->userSwipeRow({0, 1}), "删除");
  EXPECT_TRUE(table->userConfirmDelete());
  EXPECT_EQ(table->numberOfRows(0), 2);
  // After "白" is removed, "陈" moves up to row 1.
  EXPECT_EQ(table->cellForRow({0, 1})->textLabel()->text, "陈");
  EXPECT_EQ(table->lastRowAnimation, RowAnimation::Fade);
  // Index titles scroll to their section.
  EXPECT_EQ(driver::touchIndexTitle(table, 1), 1);
  EXPECT_EQ(table->contentOffset().y, table->rectForHeader(1).y());
  // Scroll-to-row refuses a missing row.
  EXPECT_FALSE(table->scrollToRow({1, 30}, ScrollPosition::Top, false));
  EXPECT_TRUE(table->scrollToRow({1, 29}, ScrollPosition::Bottom, false));
  // After the delete the content is 1660 tall, so the bottom-aligned last row gives an offset of
  // 1360.
  EXPECT_EQ(table->contentOffset().y, table->contentSize().height - 300);
  // Reloading a row asks for its cell again.
  contacts->rows[1][29] = "改";
  contacts->cellsAsked.clear();
  table->reloadRows({{1, 29}});
  EXPECT_EQ(contacts->cellsAsked, (std::vector<IndexPath>{{1, 29}}));
  EXPECT_EQ(table->cellForRow({1, 29})->textLabel()->text, "改");
}

TEST_F(TableViewTest, PullToRefreshHoldsItsOwnerWeakly) {
  struct Screen {
    int loads = 0;
  };
  auto screen = std::make_shared<Screen>();
  table->setRefreshHeader(
      std::make_shared<RefreshControl>(RefreshControl::Kind::Header, screen,
                                       std::function<void(Screen&)>([](Screen& s) { ++s.loads; })));
  table->setRefreshFooter(std::make_shared<RefreshControl>(
      RefreshControl::Kind::Footer, screen,
      std::function<void(Screen&)>([](Screen& s) { s.loads += 10; })));
  // The header callback adds 1 and the footer callback adds 10, so one pull of each gives 11.
  EXPECT_TRUE(driver::pullHeader(table));
  // A second pull while the first refresh is still running does not start another.
  EXPECT_FALSE(driver::pullHeader(table));  // already refreshing
  table->refreshHeader()->endRefreshing();
  EXPECT_TRUE(driver::pullFooter(table));
  EXPECT_EQ(screen->loads, 11);
  table->refreshHeader()->endRefreshing();
  screen.reset();
  // Once the screen object's last strong reference is gone, a pull starts no refresh.
  EXPECT_FALSE(driver::pullHeader(table));
}

}  // namespace
}  // namespace ql::ui
