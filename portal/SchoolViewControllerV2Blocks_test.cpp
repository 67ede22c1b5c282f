// The home page's column blocks on the app's stack against the local peer: their places, orders,
// titles and pictures, the news ticker on the manual clock, and what each block's tap opens.
#include "platform/services/ImageCache.h"
#include "platform/services/ImageDownloader.h"
#include "portal/Activity1422ViewController.h"
#include "portal/HomePagesFixture.h"
#include "portal/HotPostViewController.h"
#include "portal/SynPreviewCustom.h"
#include "testpeer/HomeBlockRoutes.h"

namespace ql {
namespace {

using Lists = std::map<std::string, std::vector<ColumnItem>>;
// Route of the module page-view reports; moduleIds reads the mListStr parameter of each request
// sent here.
constexpr const char* kModuleRoute = "/api/uploadModuleMining.htm";
// Route of the click-count reports; a preview tap expects exactly one, and the class test and
// graded reading taps expect none.
constexpr const char* kClickRoute = "/column/uploadAddedClickCount.htm";

// Builds one list item of the given type, id and order. The title and cpId come from the id, so
// column(1412, "t2", 2) gets title "标题t2" and cpId "cpt2", which the tile and browser checks later
// compare against.
ColumnItem column(int type, const std::string& id, int order, const std::string& nickname = "",
                  const std::string& published = "") {
  ColumnItem c;
  c.columnType = type;
  c.columnId = id;
  c.orderNum = order;
  c.nickname = nickname;
  c.publishTime = published;
  c.title = "标题" + id;
  c.cpId = "cp" + id;
  return c;
}

// Keeps a single page across the build calls of a test, so a repeated build acts like the same
// page appearing again; cases that need a fresh page or user reset `page` first.
class HomeBlocksTest : public test::HomePagesTest {
 protected:
  void SetUp() override {
    test::HomePagesTest::SetUp();
    // Registers the placeholder, feature and bundled names so that name lookups find them; "nope"
    // is left out so the unknown-name case falls back to a placeholder.
    for (const char* name : {"loading_tbyx", "loading_banner", "loading_fjyd", "img_djch_01",
                             "img_djch_02", "img_djch_03.jpg", "img_jyztc", "pic_bundled"}) {
      ui::Image::registerNamed(name);
    }
  }
  // One of each block, built again from `lists`.
  std::shared_ptr<SchoolViewControllerV2> build(Lists lists) {
    // Opens the home page only on the first call; later calls lay out the same controller again.
    if (!page) page = openHome();
    page->setType2Colums(std::move(lists));
    // Lays the page out again from the lists just set, which rebuilds every block.
    page->initViewControllerLayout();
    return page;
  }
  // Three ticker items (1414) is the count at which the ticker scrolls. The preview tiles (1412)
  // and feature pictures (1422) get three items each, and the class test (1413) and graded reading
  // (1416) get one each.
  static Lists full() {
    return {{"1414", {column(1414, "j1", 1), column(1414, "j2", 2), column(1414, "j3", 3)}},
            {"1412", {column(1412, "t1", 1), column(1412, "t2", 2), column(1412, "t3", 3)}},
            {"1413", {column(1413, "s1", 1)}},
            {"1416", {column(1416, "f1", 1)}},
            {"1422", {column(1422, "z1", 1), column(1422, "z2", 2), column(1422, "z3", 3)}}};
  }
  // Fires the view's first recognizer as an ended tap at (1, 1). Returns false for a null view or
  // one without a recognizer, so ASSERT_TRUE(tapView(...)) also catches a block that was never
  // built or can't be tapped.
  static bool tapView(const ui::View::Ptr& view) {
    if (!view || view->gestureRecognizers().empty()) return false;
    return view->gestureRecognizers().front()->fire(ui::GestureState::Ended, {1, 1});
  }
  // The title button sits at the first subview's first subview. at() throws if that path is
  // missing, and a non-button view gives "".
  static std::string titleOf(const ui::View::Ptr& block) {
    auto button = std::dynamic_pointer_cast<ui::Button>(block->subviews().at(0)->subviews().at(0));
    return button ? button->currentTitle() : "";
  }
  // Returns "" for no image, "<picture>" for an unnamed image (one that was decoded or
  // downloaded), and otherwise the registered name. The static cast assumes the view is an
  // ImageView.
  static std::string shownName(const ui::View::Ptr& view) {
    auto image = std::static_pointer_cast<ui::ImageView>(view)->image();
    return image ? (image->name().empty() ? "<picture>" : image->name()) : "";
  }
  // The picture route's address on the peer, and also the path prefix that the download counts
  // match.
  std::string pictures() { return peer().resourceUrl() + peer::kPictureBase; }
  // Gives one entry per module report: the moduleId of the first element of its mListStr. A
  // missing parameter, text that is not JSON, or an empty array each give "".
  std::vector<std::string> moduleIds() {
    std::vector<std::string> ids;
    for (const auto& r : http().requestsTo(kModuleRoute)) {
      // Parsing is done with exceptions off, so bad text yields a value that is not an array
      // instead of throwing.
      const Json list = Json::parse(r.param("mListStr").value_or("[]"), nullptr, false);
      ids.push_back(list.is_array() && !list.empty() ? list[0].value("moduleId", "") : "");
    }
    return ids;
  }

  std::shared_ptr<SchoolViewControllerV2> page;
};

// For each set of emptied lists, a block with no items has no view, and every other block sits
// under the root at a fixed top and height. The tops stay the same when earlier blocks are
// missing, and each top is the previous block's bottom plus 10: 238.5 + 88 + 10 = 336.5, 336.5 +
// 196 + 10 = 542.5, and so on down to 1048.5.
TEST_F(HomeBlocksTest, PlacesLeaveGapsForEmptyListsAndEachBlockIsBuiltOnce) {
  struct Case {
    const char* name;
    std::vector<std::string> empty;
  };
  for (const Case& c : std::vector<Case>{{"all", {}},
                                         {"no preview, no test", {"1412", "1413"}},
                                         {"nothing", {"1412", "1413", "1414", "1416", "1422"}}}) {
    SCOPED_TRACE(c.name);
    Lists lists = full();
    for (const auto& type : c.empty) lists[type].clear();
    build(lists);
    // The second layout has to replace each block rather than add a copy; the count at the end of
    // the loop body checks this.
    build(lists);  // a second appearance
    // The entry with type "" is jyztcView, which has no list, so it is expected in every case.
    const struct {
      const char* type;
      ui::View::Ptr view;
      double top, height;
    } blocks[] = {{"1414", page->jrgzView, 238.5, 88},  {"1412", page->tbyxView, 336.5, 196},
                  {"1413", page->stcsView, 542.5, 159}, {"1416", page->fjydView, 711.5, 122},
                  {"1422", page->zthdView, 843.5, 195}, {"", page->jyztcView, 1048.5, 100}};
    for (const auto& b : blocks) {
      SCOPED_TRACE(b.type);
      const bool empty = std::find(c.empty.begin(), c.empty.end(), b.type) != c.empty.end();
      // Asserting here keeps the frame checks below from dereferencing a missing view.
      ASSERT_EQ(b.view == nullptr, empty);
      if (empty) continue;
      EXPECT_EQ(b.view->superview(), page->root());
      EXPECT_DOUBLE_EQ(b.view->frame().y(), b.top);
      EXPECT_DOUBLE_EQ(b.view->frame().height(), b.height);
      const auto& subviews = page->root()->subviews();
      // Exactly one root subview at each top shows that the earlier copy of the block was removed.
      // The comparison is exact because both values come from the same layout constants.
      EXPECT_EQ(std::count_if(subviews.begin(), subviews.end(),
                              [&](const auto& v) { return v->frame().y() == b.top; }),
                1);
    }
  }
}

// The build sorts the stored lists in place. Most lists go by ascending order number, keeping
// input order for ties (b before c, both 2). The class test list goes by newest publish time,
// whatever its order numbers are. A block's title is the first sorted item's nickname, or a fixed
// default when that item has none.
TEST_F(HomeBlocksTest, ListsAreSortedInPlaceAndTitlesComeFromTheFirstNickname) {
  build({{"1414", {column(1414, "b", 2), column(1414, "a", 1), column(1414, "c", 2)}},
         {"1412", {column(1412, "y", 5, "预习"), column(1412, "x", 1)}},
         {"1413",
          {column(1413, "old", 1, "", "2026-01-01 08:00:00"),
           column(1413, "new", 2, "测验", "2026-03-01 08:00:00"),
           column(1413, "mid", 3, "", "2026-02-01 08:00:00")}},
         {"1416", {column(1416, "r", 1, "阅读吧")}},
         {"1422", {column(1422, "z2", 2, "策划"), column(1422, "z1", 1)}}});
  auto ids = [&](const char* type) {
    std::vector<std::string> out;
    // columnId is optional-like and is dereferenced here; every item built by column() has one.
    for (const auto& c : page->type2Colums().at(type)) out.push_back(*c.columnId);
    return out;
  };
  EXPECT_EQ(ids("1414"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(ids("1412"), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(ids("1413"), (std::vector<std::string>{"new", "mid", "old"}));
  EXPECT_EQ(ids("1422"), (std::vector<std::string>{"z1", "z2"}));
  EXPECT_EQ(titleOf(page->tbyxView), "同步预习");  // "x" comes first and has no nickname
  EXPECT_EQ(titleOf(page->stcsView), "测验");
  EXPECT_EQ(titleOf(page->fjydView), "阅读吧");
  // z1 sorts first and has no nickname, so the default title shows even though z2 has one.
  EXPECT_EQ(titleOf(page->zthdView), "独家策划");
  ASSERT_TRUE(page->jrgzArray);
  // The ticker table has one row per ticker item.
  EXPECT_EQ(page->jrgzTable->numberOfRows(0), 3);
}

// Covers the class test's picture (first 1413 item) and the first two feature pictures (1422
// appPic). For each case it checks what shows at once, what shows after settling, and how many
// picture downloads were made.
TEST_F(HomeBlocksTest, PictureRules) {
  const std::string cached = pictures() + "/cached.png";
  // Stored on disk under the full address, so the disk-cache case shows the picture at once
  // without a request.
  platform::ImageCache::shared().storeImage(cached, peer::DemoSchool::dataFile("sample.png"), true);
  http().clearLog();
  struct Case {
    const char* name;
    std::string picUrl;   // the class test's picture
    std::string appPic;   // the first feature's, then the second's
    std::string stcs;     // shown at once
    std::string stcsEnd;  // shown in the end
    std::string zthd1, zthd2;
    size_t downloads;
  };
  // An unknown name falls back to the placeholder. A download shows the placeholder first and the
  // picture after settling. A 404 still counts as one request. A comma-separated appPic of
  // relative paths fetches one picture per part. A web address in appPic is not fetched. A single
  // part changes only zthd1.
  const std::vector<Case> cases = {
      {"bundled name", "pic_bundled", "", "pic_bundled", "pic_bundled", "img_djch_01",
       "img_djch_02", 0},
      {"unknown name", "nope", "", "loading_banner", "loading_banner", "img_djch_01", "img_djch_02",
       0},
      {"disk cache", cached, "", "<picture>", "<picture>", "img_djch_01", "img_djch_02", 0},
      {"download", pictures() + "/columns/9102.png", "", "loading_banner", "<picture>",
       "img_djch_01", "img_djch_02", 1},
      {"404", pictures() + "/columns/none.png", "", "loading_banner", "loading_banner",
       "img_djch_01", "img_djch_02", 1},
      {"appPic web address", "", "http://x.example.com/a.png,/b.png", "loading_banner",
       "loading_banner", "img_djch_01", "img_djch_02", 0},
      {"appPic parts", "", "/columns/9101_big.png,/columns/9101_small.png", "loading_banner",
       "loading_banner", "<picture>", "<picture>", 2},
      {"no second part", "", "/columns/9401.png", "loading_banner", "loading_banner", "<picture>",
       "img_djch_02", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each download target is removed from the cache before every case. Otherwise a copy stored by
    // an earlier case would be shown at once and the download counts would drop.
    platform::ImageCache::shared().removeImage(pictures() + "/columns/9102.png", true);
    platform::ImageCache::shared().removeImage(pictures() + "/columns/9101_big.png", true);
    platform::ImageCache::shared().removeImage(pictures() + "/columns/9101_small.png", true);
    platform::ImageCache::shared().removeImage(pictures() + "/columns/9401.png", true);
    http().clearLog();
    Lists lists = full();
    lists["1413"][0].picUrl = c.picUrl;
    lists["1422"][0].appPic = c.appPic;
    // Both feature items get the same appPic, so which item supplies which picture does not change
    // the outcome.
    lists["1422"][1].appPic = c.appPic;
    build(lists);
    // Taken before settling, so the same view is checked again after the asynchronous load
    // finishes.
    auto picture = page->stcsView->subviews().at(1);
    EXPECT_EQ(shownName(picture), c.stcs);
    ASSERT_TRUE(settle());
    EXPECT_EQ(shownName(picture), c.stcsEnd);
    EXPECT_EQ(shownName(page->zthd1), c.zthd1);
    EXPECT_EQ(shownName(page->zthd2), c.zthd2);
    EXPECT_EQ(shownName(page->zthd3), "img_djch_03.jpg");
    size_t downloads = 0;
    // rfind at position 0 is a prefix test, so only requests on the picture route are counted.
    for (const auto& r : http().requests()) downloads += r.path.rfind(peer::kPictureBase, 0) == 0;
    EXPECT_EQ(downloads, c.downloads);
  }
}

// With two preview items, subviews 2 and 3 are the tiles tagged 1 and 2. Tag 1 shows the item at
// index 1 (t2). Tag 2 has no item, yet it keeps its recognizer.
TEST_F(HomeBlocksTest, PreviewTilesShowLearnersInTwoRunsAndAnEmptyTileStaysTappable) {
  Lists lists = full();
  lists["1412"] = {column(1412, "t1", 1), column(1412, "t2", 2)};
  lists["1412"][1].clickedCount = 1234;
  lists["1412"][1].picUrl = "pic_bundled";
  build(lists);
  auto first = std::dynamic_pointer_cast<SynPreviewCustom>(page->tbyxView->subviews().at(2));
  auto second = std::dynamic_pointer_cast<SynPreviewCustom>(page->tbyxView->subviews().at(3));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->tag(), 1);
  EXPECT_EQ(first->title->text, "标题t2");
  // The learner line is two spans: the count in red, then the fixed suffix in grey. "1234" has
  // length 4, and the suffix starts at 4 with length 5, so lengths count characters, not UTF-8
  // bytes.
  EXPECT_EQ(first->num->text, "1234人正在学习");
  ASSERT_EQ(first->num->spans.size(), 2u);
  EXPECT_EQ(first->num->spans[0].length, 4u);
  EXPECT_EQ(first->num->spans[0].color, ui::Color::hex("#fa2021"));
  EXPECT_EQ(first->num->spans[1].start, 4u);
  EXPECT_EQ(first->num->spans[1].length, 5u);
  EXPECT_EQ(first->num->spans[1].color, ui::Color::hex("#666666"));
  EXPECT_EQ(shownName(first->imgView), "pic_bundled");
  EXPECT_EQ(second->title->text, "");
  EXPECT_FALSE(second->gestureRecognizers().empty());
}

// The ticker only gets a timer with three or more items. Every 5 seconds on the manual clock it
// scrolls to row 2 at the bottom, then back to row 0, and so on. Fewer items leave no timer, and
// nothing scrolls.
TEST_F(HomeBlocksTest, TickerAlternatesOnTheClockAndAShrunkListStopsIt) {
  struct Case {
    size_t items;
    bool scrolls;
  };
  for (const Case& c : std::vector<Case>{{1, false}, {2, false}, {3, true}}) {
    SCOPED_TRACE(c.items);
    Lists lists = full();
    lists["1414"].resize(c.items);
    build(lists);
    // Cleared so that only scrolls made after this build count.
    page->jrgzTable->lastScrollToRow.reset();
    EXPECT_EQ(page->jrgzTimer() != nullptr, c.scrolls);
    advance(5);
    if (!c.scrolls) {
      // An extra 10 seconds, so a timer that ran late would still be caught.
      advance(10);
      EXPECT_FALSE(page->jrgzTable->lastScrollToRow);
      continue;
    }
    ASSERT_TRUE(page->jrgzTable->lastScrollToRow);
    EXPECT_EQ(page->jrgzTable->lastScrollToRow->first.row, 2);
    EXPECT_EQ(page->jrgzTable->lastScrollToRow->second, ui::ScrollPosition::Bottom);
    advance(5);
    EXPECT_EQ(page->jrgzTable->lastScrollToRow->first.row, 0);
    advance(5);
    EXPECT_EQ(page->jrgzTable->lastScrollToRow->first.row, 2);
  }
  // The page still carries the three-item build from the last case. Laying it out again with two
  // items has to drop that timer, and 20 seconds pass with no scroll.
  Lists lists = full();
  lists["1414"].resize(2);
  build(lists);
  page->jrgzTable->lastScrollToRow.reset();
  EXPECT_FALSE(page->jrgzTimer());
  advance(20);
  EXPECT_FALSE(page->jrgzTable->lastScrollToRow);
}

// --- taps ------------------------------------------------------------------------------------

TEST_F(HomeBlocksTest, VisitorTapsOnColumnBlocksLeadToTheLogin) {
  // A visitor has no current user. Each block tap below should push the login page instead of
  // opening content.
  LoginedUser::forgetCurrent();
  build(full());
  // The page builds its blocks again at each appearance: each tap finds the current view.
  const std::vector<std::function<ui::View::Ptr()>> views = {
      [&] { return page->tbyxView->subviews().at(1); },
      [&] { return page->stcsView->subviews().at(1); },
      [&] { return page->fjydView->subviews().at(1); }, [&] { return page->zthd1; },
      [&] { return ui::View::Ptr(page->jrgzMoreLabel); }};
  // Each view is looked up again right before its tap, because returning from the login page can
  // lay the blocks out again.
  for (size_t i = 0; i < views.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(tapView(views[i]()));
    // One clock step lets a deferred push take place before top() is checked.
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(top())) << top()->screenName();
    // Returns to the home page without animation, ready for the next tap.
    nav->pop(false);
  }
  // No tap may leave the page stuck in its loading state, and settling must show no requests
  // besides the home page's own.
  EXPECT_FALSE(page->isLoading);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(test::requestsBesidesHome(http()).empty());
}

// A logged-in tap on the ticker's "more" label opens the hot topics page after one clock step.
TEST_F(HomeBlocksTest, MoreTopicsOpensTheHotTopicsPageAfterThePop) {
  logInAs("13800000000");
  build(full());
  ASSERT_TRUE(tapView(page->jrgzMoreLabel));
  advance(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<HotPostViewController>(top()));
}

// The tiles keep their tags while the lists change order after the build. The tap sorts again, so
// tag 1 still opens t2. That tap sends one click count naming t2 and one module report with id
// 110012.
TEST_F(HomeBlocksTest, PreviewTapPicksTheTaggedItemAfterAResortAndCountsOneClick) {
  logInAs("13800000000");
  Lists lists = full();
  // Each link carries its own id, so the opened address shows which item was picked.
  for (auto& c : lists["1412"]) c.content = portal() + "/app/plain.htm?i=" + *c.columnId;
  lists["1412"][1].nickname = "名师预习";
  build(lists);
  // The lists changed order since the build: the tap sorts again.
  Lists shuffled = lists;
  std::reverse(shuffled["1412"].begin(), shuffled["1412"].end());
  // The shuffled lists are stored without a new layout, so the tiles are not rebuilt.
  page->setType2Colums(shuffled);
  http().clearLog();
  ASSERT_TRUE(tapView(page->tbyxView->subviews().at(2)));  // tag 1
  ASSERT_TRUE(settle());
  ASSERT_TRUE(runUntil([&] { return browser() != nullptr; }));
  // The link already has a query, so the peer's first ticket is appended with '&'.
  EXPECT_EQ(browser()->url, portal() + "/app/plain.htm?i=t2&token=T20001-1");
  EXPECT_EQ(browser()->title(), "名师预习");
  EXPECT_EQ(browser()->cpId, "cpt2");
  ASSERT_TRUE(runUntil([&] { return http().requestCount(kClickRoute) == 1; }));
  ASSERT_TRUE(runUntil([&] { return http().requestCount(kModuleRoute) == 1; }));
  EXPECT_EQ(moduleIds(), (std::vector<std::string>{"110012"}));
  EXPECT_NE(http().requestsTo(kClickRoute)[0].rawBody.find("t2"), std::string::npos);
}

// With one preview item, tag 2 has no item and tag 0's item has no link. Both taps leave the stack
// as it was and send nothing. The class test and graded reading taps open their links, report
// their own module ids, and send no click count.
TEST_F(HomeBlocksTest, TapsOnItemsWithoutLinksOnlyPopAndPageViewsFollowTheBlock) {
  logInAs("13800000000");
  Lists lists = full();
  lists["1412"].resize(1);
  lists["1413"][0].content = portal() + "/app/plain.htm";
  lists["1416"][0].content = portal() + "/app/plain.htm";
  build(lists);
  http().clearLog();
  // The stack depth before the taps; neither tap may change it.
  const size_t depth = nav->viewControllers().size();
  ASSERT_TRUE(tapView(page->tbyxView->subviews().at(3)));  // tag 2: no item
  ASSERT_TRUE(tapView(page->tbyxView->subviews().at(1)));  // tag 0: an item without a link
  advance(1);
  EXPECT_EQ(nav->viewControllers().size(), depth);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(test::requestsBesidesHome(http()).empty());

  for (auto [view, id] : {std::pair{page->stcsView->subviews().at(1), "110013"},
                          std::pair{page->fjydView->subviews().at(1), "110016"}}) {
    SCOPED_TRACE(id);
    http().clearLog();
    ASSERT_TRUE(tapView(view));
    ASSERT_TRUE(runUntil([&] { return http().requestCount(kModuleRoute) == 1; }));
    EXPECT_EQ(moduleIds(), (std::vector<std::string>{id}));
    ASSERT_TRUE(runUntil([&] { return browser() != nullptr; }));
    // These items have no nickname, so the browser gets each block's fixed title.
    EXPECT_EQ(browser()->title(), std::string(id) == "110013" ? "随堂测试" : "分级阅读");
    EXPECT_EQ(http().requestCount(kClickRoute), 0u);
    nav->pop(false);
    // Settling after the pop keeps this tap's requests out of the next pair's log.
    ASSERT_TRUE(settle());
  }
}

// The feature list is emptied after the build, without a new layout, so the three pictures are
// still there but have no items behind them. Each one then opens the topic list page with a fixed
// column id for its position, under the default title, and no ticket is asked for.
TEST_F(HomeBlocksTest, FeaturePicturesWithoutColumnsOpenTheFixedTopicLists) {
  logInAs("13800000000");
  build(full());
  // Captured while the build's views are still current.
  const auto pictures = std::vector<ui::View::Ptr>{page->zthd1, page->zthd2, page->zthd3};
  Lists lists = full();
  lists["1422"].clear();
  page->setType2Colums(lists);
  // The expected ids for the first, second and third picture, in that order.
  const char* ids[] = {"8A52DCC654D106A90154E67FBA1D3ABC", "8A52DCC654D106A90154E67DAE4C3AB8",
                       "8A52DCC654D106A90154E6752B1B3AB0"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(tapView(pictures[i]));
    ASSERT_TRUE(browser());
    EXPECT_EQ(browser()->url, portal() + "/app/ztColumnList.htm?columnId=" + ids[i]);
    EXPECT_EQ(browser()->title(), "独家策划");
    EXPECT_FALSE(page->isLoading);
    nav->pop(false);
  }
  EXPECT_TRUE(ticketRequests().empty());
}

// The first feature's remark decides the tap. An http remark asks for a ticket and appends it as
// the token. A topic-list remark gets columnId=z1 placed before the token, after any query it
// already has. A scripted reply with result "1" opens nothing. A remark that is not a web address
// asks nothing. A stored record with automatic login off opens the bare link.
TEST_F(HomeBlocksTest, FeaturePictureLinksTicketsAndTopicIds) {
  struct Case {
    const char* name;
    std::string remark;
    std::optional<Json> ticketReply;  // scripted, else the peer's own
    bool logOut;                      // the stored record logged out, the page's user kept
    std::string opened;               // "" nothing; "{t}" the fresh ticket
    size_t tickets;
  };
  const std::string plain = portal() + "/app/plain.htm";
  const std::string list = portal() + "/app/ztColumnList.htm";
  const std::vector<Case> cases = {
      {"ticket", plain, std::nullopt, false, plain + "?token={t}", 1},
      {"topic list", list, std::nullopt, false, list + "?columnId=z1&token={t}", 1},
      {"topic list with query", list + "?a=1", std::nullopt, false,
       list + "?a=1&columnId=z1&token={t}", 1},
      {"text 1 refused", plain, Json{{"result", "1"}, {"ticket", "tk"}}, false, "", 1},
      {"not a web address", "家长会", std::nullopt, false, "", 0},
      {"logged out", plain, std::nullopt, true, plain, 0},
  };
  // Counts the tickets the peer itself issued, since the expected token ends in that running
  // count: the first three cases give -1, -2 and -3. The scripted reply does not raise it.
  int issued = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    logInAs("13800000000");
    // A fresh page for each case, so it picks up the login made just above.
    page.reset();
    Lists lists = full();
    lists["1422"][0].remark = c.remark;
    lists["1422"][0].nickname = "名师";
    build(lists);
    if (c.logOut) {
      // Only the stored record is changed; the page keeps the user it was built with.
      auto stored = std::make_shared<LoginedUser>(*LoginedUser::getLoginedUser());
      stored->autoLogin = "false";
      LoginedUser::setLoginedUser(stored);
    }
    // Answers the next ticket request for any method once, in place of the peer.
    if (c.ticketReply) http().replyOnce("*", test::kTicketRoute, peer::Reply::json(*c.ticketReply));
    http().clearLog();
    ASSERT_TRUE(tapView(page->zthd1));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(page->isLoading);
    EXPECT_EQ(ticketRequests().size(), c.tickets);
    if (c.tickets && !c.ticketReply) ++issued;
    if (c.opened.empty()) {
      EXPECT_FALSE(browser());
    } else {
      ASSERT_TRUE(browser());
      std::string expected = c.opened;
      // Puts the token built from the running count in place of "{t}".
      if (auto at = expected.find("{t}"); at != std::string::npos) {
        expected.replace(at, 3, "T20001-" + std::to_string(issued));
      }
      EXPECT_EQ(browser()->url, expected);
      EXPECT_EQ(browser()->title(), "名师");
      EXPECT_EQ(browser()->cpId, "cpz1");
      EXPECT_EQ(browser()->appPage, "index");
    }
    nav->popToRoot(false);
  }
}

// With the ticket request held, a second tap on the same picture is ignored while the page is
// loading. Only one request goes out, and after its release the stack ends at three entries.
TEST_F(HomeBlocksTest, ASecondFeatureTapWhileTheTicketIsAskedIsDropped) {
  logInAs("13800000000");
  Lists lists = full();
  lists["1422"][0].remark = portal() + "/app/plain.htm";
  build(lists);
  http().hold("*", test::kTicketRoute);
  ASSERT_TRUE(tapView(page->zthd1));
  ASSERT_TRUE(tapView(page->zthd1));
  EXPECT_TRUE(page->isLoading);
  // Waits until the held request has actually reached the peer before releasing it.
  ASSERT_TRUE(runUntil([&] { return http().waiting(test::kTicketRoute) == 1; }));
  http().release("*", test::kTicketRoute);
  ASSERT_TRUE(settle());
  EXPECT_EQ(ticketRequests().size(), 1u);
  EXPECT_FALSE(page->isLoading);
  EXPECT_EQ(nav->viewControllers().size(), 3u);
}

// The direct-link block refuses an open user (userType "2") with a toast and sends nothing.
// Otherwise it sends qmrCode, plus accountId for a member, in the query with an empty form. A
// refusal shows the server's error text. A reply whose url is not a web address opens nothing and
// shows no toast.
TEST_F(HomeBlocksTest, DirectLinkAsksUnsignedAndOpensOnlyWebAddresses) {
  struct Case {
    const char* name;
    const char* user;  // "visitor", "member", "open"
    std::optional<Json> reply;
    std::string query;  // "" no request
    bool opens;
    std::string toast;
  };
  const std::vector<Case> cases = {
      {"open user", "open", std::nullopt, "", false, "此功能仅针对订购用户开放！"},
      {"visitor", "visitor", std::nullopt, "qmrCode=430000&", true, ""},
      {"member", "member", std::nullopt,
       "qmrCode=430000&accountId=" + std::string(peer::kWangId) + "&", true, ""},
      {"refused", "member", Json{{"success", "0"}, {"error", "本地区暂未开通"}},
       "qmrCode=430000&accountId=" + std::string(peer::kWangId) + "&", false, "本地区暂未开通"},
      {"not an address", "member", Json{{"success", "1"}, {"url", "javascript:alert(1)"}},
       "qmrCode=430000&accountId=" + std::string(peer::kWangId) + "&", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.user) == "visitor") {
      LoginedUser::forgetCurrent();
    } else {
      auto u = logInAs("13800000000");
      if (std::string(c.user) == "open") {
        u->userType = "2";
        LoginedUser::setLoginedUser(u);
      }
    }
    page.reset();
    build(full());
    if (c.reply) http().replyOnce("POST", peer::kDirectUrlPath, peer::Reply::json(*c.reply));
    http().clearLog();
    // Taken before the tap, so cases that expect no toast can check that none was added.
    const size_t toastsBefore = toasts().size();
    ASSERT_TRUE(tapView(page->jyztcView->subviews().at(0)));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(page->isLoading);
    auto asked = http().requestsTo(peer::kDirectUrlPath);
    // Asserting the count keeps asked[0] below valid.
    ASSERT_EQ(asked.size(), c.query.empty() ? 0u : 1u);
    if (!asked.empty()) {
      EXPECT_EQ(asked[0].rawQuery, c.query);
      EXPECT_TRUE(asked[0].form.empty());
    }
    EXPECT_EQ(browser() != nullptr, c.opens);
    if (c.opens) {
      // When the block opens, the browser shows the app server's fixed direct page.
      EXPECT_EQ(browser()->url, peer().appServerUrl() + peer::kDirectPage);
    }
    if (c.toast.empty()) {
      EXPECT_EQ(toasts().size(), toastsBefore);
    } else {
      EXPECT_EQ(lastToastText(), c.toast);
    }
    nav->popToRoot(false);
  }
}

// The "more" button sits at index 1 in the feature block's header. It is pressed and released
// through the touch driver rather than by firing a recognizer, and after one clock step the
// exclusive features page is on top.
TEST_F(HomeBlocksTest, MoreFeaturesOpensTheExclusiveFeaturesPageAfterThePop) {
  logInAs("13800000000");
  build(full());
  auto more =
      std::dynamic_pointer_cast<ui::Button>(page->zthdView->subviews().at(0)->subviews().at(1));
  ASSERT_TRUE(more);
  page->root()->setContentOffset({0, 700});  // the user scrolls down to the block
  ASSERT_TRUE(ui::driver::press(more));
  ASSERT_TRUE(ui::driver::release(more));
  advance(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<Activity1422ViewController>(top()));
}

// --- pictures: priority and revalidation ---------------------------------------------------

TEST_F(HomeBlocksTest, LowPriorityDownloadsWaitInLineAndRevalidationKeepsAnUnchangedCopy) {
  auto downloader = platform::ImageDownloader::shared();
  // With a limit of one, the first low-priority download runs and the other two wait, so waiting()
  // is 2.
  downloader->lowPriorityLimit = 1;
  http().hold("GET", std::string(peer::kPictureBase) + "/columns/9101.png");
  int done = 0;
  for (const char* name : {"/columns/9101.png", "/columns/9102.png", "/columns/9201.png"}) {
    downloader->downloadImage(
        pictures() + name, true, [&](ui::ImagePtr) { ++done; }, ui::ImageLoadOption::LowPriority);
  }
  EXPECT_EQ(downloader->waiting(), 2u);
  ASSERT_TRUE(runUntil(
      [&] { return http().waiting(std::string(peer::kPictureBase) + "/columns/9101.png") == 1; }));
  // The second picture is not requested while the first download is held.
  EXPECT_EQ(http().requestCount(std::string(peer::kPictureBase) + "/columns/9102.png"), 0u);
  http().release("GET", std::string(peer::kPictureBase) + "/columns/9101.png");
  // Releasing the first download lets the queue start the rest; all three callbacks run and the
  // queue empties.
  ASSERT_TRUE(runUntil([&] { return done == 3; }));
  EXPECT_EQ(downloader->waiting(), 0u);

  // A view asking to revalidate shows the copy at once and asks with the stored tag; a 304
  // keeps the copy.
  const std::string url = pictures() + "/columns/9101.png";
  // The finished download left a stored validator for this address, which the revalidation below
  // sends.
  ASSERT_TRUE(platform::ImageCache::shared().validatorsForKey(url));
  // Makes image views load through this downloader.
  ui::ImageLoader::setShared(downloader);
  auto view = std::make_shared<ui::ImageView>();
  http().clearLog();
  view->setImageURL(url, "loading_zt", ui::ImageLoadOption::RefreshCached);
  ASSERT_TRUE(view->image());
  auto shown = view->image();
  ASSERT_TRUE(settle());
  auto asked = http().requestsTo(std::string(peer::kPictureBase) + "/columns/9101.png");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].header("If-None-Match"), peer::kPictureTag);
  // The 304 keeps the very same image object shown.
  EXPECT_EQ(view->image(), shown);
  // Files are named by digest, never by the address.
  EXPECT_EQ(platform::ImageCache::fileNameForKey(url).find('/'), std::string::npos);
}

}  // namespace
}  // namespace ql
