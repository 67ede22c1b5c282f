/*
 * Exercises one day page of the class album through the shared day fixture, which opens the page
 * as page_ with a list, a day and counts, answers the refresh path from a local HTTP peer and runs
 * the main loop until things settle. The tests check the header, title, tabs and card scale; how a
 * pull-down replaces the list and stores what the reply brings while a pull-up appends and moves
 * the per-day cursor; that every failing refresh ends without touching list or cursor; which owner
 * type each tab posts; and how row heights follow the entry measures.
 */
#include "album/ClassAlbumCollectionCell.h"

#include <gtest/gtest.h>

#include "album/AlbumDayFixture.h"
#include "foundation/AppColor.h"
#include "platform/http/HttpTransport.h"
#include "platform/media/MoviePlayer.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Label.h"

namespace ql {
namespace {

using test::kDemoClass;
using test::kParentId;
using test::kTeacherId;

// Pull-down, pull-up and tab reloads all post to this one path, so the tests tell them apart by
// the parameters sent, such as lastRefreshTime, ownerType and loadNextDay.
constexpr const char* kRefresh = ClassAlbumTask::kRefreshPath;
using test::kE01;
using test::kE02;

class DayPageTest : public test::AlbumDayFixture {
 protected:
  // Subview 0 of a tab is its name label and subview 1 its count label; both helpers cast the
  // subview to a label and read it.
  std::string label(const ui::View::Ptr& tab, size_t i) {
    return std::dynamic_pointer_cast<ui::Label>(tab->subviews().at(i))->text;
  }
  static ui::Color colorOf(const ui::View::Ptr& tab, size_t i) {
    return std::dynamic_pointer_cast<ui::Label>(tab->subviews().at(i))->textColor;
  }
  // Colours are resolved through the app palette, so the comparisons match however the page builds
  // its colours from the same hex text.
  static ui::Color hex(const char* text) {
    return AppColor::sharedAppColor().colorWithString(text);
  }
  std::vector<std::string> uuids() {
    std::vector<std::string> out;
    // An entry without a uuid reads as an empty string, so it still takes its place in the order
    // being checked.
    for (const auto& e : page_->classAlbumList) out.push_back(e->uuid.value_or(""));
    return out;
  }
  // A reply entry of the demo day.
  static Json replyEntry(const std::string& id, const std::string& userId, int ownerType,
                         const std::string& time) {
    // The shape the page reads for a reply entry: picTip is a width,height pair and content a
    // comma list of picture names; praise and comment lists are present but empty.
    return {{"id", id},
            {"userId", userId},
            {"userName", "某人"},
            {"type", 1},
            {"ownerType", ownerType},
            {"picTip", "100,100"},
            {"creationTime", time},
            {"content", "x.jpg,x_small.jpg"},
            {"praiseList", Json::array()},
            {"commentList", Json::array()}};
  }
  void pullDown() {
    ASSERT_TRUE(ui::driver::pullHeader(page_->classAlbumTable));
    // The expected count is read after the pull has run, so a pull that posts nothing does not
    // leave settleAfter waiting for a request.
    settleAfter(kRefresh, http().requestCount(kRefresh));
  }
};

TEST_F(DayPageTest, HeaderTitleTabsAndScale) {
  // The false argument opens the page at card scale, as the root frame checked below shows, and
  // only all and parent get counts, so teacher and self must fall back to "0".
  openPage({}, false, "2026-08-31", {{"all", "3"}, {"parent", "2"}});
  // The root holds exactly the header, the filter bar and the table.
  EXPECT_EQ(page_->root->subviews().size(), 3u);
  EXPECT_EQ(page_->navigationItemView->frame(), (ui::Rect{0, 0, 320, 54}));
  EXPECT_EQ(page_->navigationItemView->layer().contentsImage, "head_nav_bg_1");
  EXPECT_EQ(page_->titleLabel->frame(), (ui::Rect{60, 12, 200, 30}));
  EXPECT_TRUE(page_->titleLabel->font.bold);
  EXPECT_EQ(page_->titleLabel->textColor, hex("#ffffff"));
  EXPECT_TRUE(page_->clipsToBounds());
  EXPECT_EQ(page_->layer().cornerRadius, 4);

  // The clock stands at 2026-09-01 08:00 in Beijing.
  const std::pair<std::optional<std::string>, std::string> titles[] = {
      {"2026-09-01", "今天"},     {"2026-08-31", "昨天"},    {"2026-03-05", "3月05日"},
      {"2025-12-31", "12月31日"}, {"2027-01-09", "1月09日"}, {"no day", "no day"},
      {std::nullopt, ""}};
  for (const auto& [day, title] : titles) {
    page_->dayStr = day;
    // Setting dayStr and calling initNavigationBar again is enough to retitle the existing header.
    page_->initNavigationBar();
    EXPECT_EQ(page_->titleLabel->text, title) << day.value_or("<none>");
  }

  const auto& tabs = page_->segmentView->subviews();
  ASSERT_EQ(tabs.size(), 4u);
  // The bar sits right under the 54-point header and splits 320 points into four 80-point tabs,
  // each tagged with its index.
  EXPECT_EQ(page_->segmentView->frame(), (ui::Rect{0, 54, 320, 45}));
  const char* names[] = {"全部", "老师", "同学家长", "我"};
  const char* counts[] = {"3", "0", "2", "0"};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tabs[i]->frame(), (ui::Rect{80.0 * i, 0, 80, 45}));
    EXPECT_EQ(tabs[i]->tag(), static_cast<int>(i));
    EXPECT_EQ(label(tabs[i], 0), names[i]);
    EXPECT_EQ(label(tabs[i], 1), counts[i]);
    EXPECT_EQ(tabs[i]->subviews()[0]->frame(), (ui::Rect{0, 4, 80, 22}));
    EXPECT_EQ(tabs[i]->subviews()[1]->frame(), (ui::Rect{0, 22, 80, 23}));
    // Only the selected tab, tab 0 on opening, gets the selected background and blue labels; the
    // others use one grey for the name and a lighter grey for the count.
    EXPECT_EQ(tabs[i]->layer().contentsImage, i == 0 ? "bg_xc_sel.png" : "bg_xc_defalut.png");
    EXPECT_EQ(colorOf(tabs[i], 0), hex(i == 0 ? "#01a7f3" : "#333333"));
    EXPECT_EQ(colorOf(tabs[i], 1), hex(i == 0 ? "#01a7f3" : "#666666"));
  }
  // No counts at all: "0" everywhere, and new entries count nothing.
  page_->dictionary4Num.reset();
  // The rebuilt tabs read "0" through count(), and addToCount with no counts changes nothing.
  page_->initTopView();
  page_->addToCount("all", 1);
  for (const auto& tab : page_->segmentView->subviews()) EXPECT_EQ(label(tab, 1), "0");

  // The table fills what is left of the 568-point page below header and bar: 568 - 54 - 45 = 469.
  EXPECT_EQ(page_->classAlbumTable->frame(), (ui::Rect{0, 99, 320, 469}));
  // At card scale the root keeps its 320 by 568 layout inside but is scaled by 142/320 across and
  // 254/568 down to fit a 142 by 254 card.
  EXPECT_EQ(page_->root->frame(), (ui::Rect{0, 0, 142, 254}));
  EXPECT_DOUBLE_EQ(page_->root->transform().a, 142.0 / 320);
  EXPECT_DOUBLE_EQ(page_->root->transform().d, 254.0 / 568);
  page_->isFullScreen = true;
  // resetCell reapplies the scale from isFullScreen; full screen means the identity transform and
  // the full frame.
  page_->resetCell();
  EXPECT_EQ(page_->root->frame(), (ui::Rect{0, 0, 320, 568}));
  EXPECT_DOUBLE_EQ(page_->root->transform().a, 1);
}

TEST_F(DayPageTest, PullDownReplacesAndStoresPullUpAppendsWithTheCursor) {
  // A known entry, sent from this device: its local pictures stay, its praises and comments
  // come from the reply.
  auto known = entry(kE02, "30003", 1, localPicture("30003", "p_small.jpg"), "160,120",
                     "2026-08-31 09:05:00.000");
  // The stored copy carries a local picture path; the reply's copy of the same entry must keep
  // those pictures.
  ASSERT_TRUE(ClassAlbumDao::addClassAlbumItem(*known));
  auto shown = entry("older-entry", kTeacherId, 1, "a_small.jpg", "1,1", "2026-08-31 07:00:00.000");
  openPage({shown});
  // Before any answer the cursor is the last listed entry's time, in UTC.
  EXPECT_EQ(page_->day2LastRefreshTime().at("2026-08-31"), "2026-08-31 07:00:00.000");

  pullDown();
  const auto sent = http().lastRequest(kRefresh);
  ASSERT_TRUE(sent);
  // A pull-down ignores the cursor and asks from the last millisecond of the shown day, for all
  // owners, the same day only, and a page of kPageSize entries.
  EXPECT_EQ(sent->param("lastRefreshTime"), "2026-08-31 23:59:59.999");
  EXPECT_EQ(sent->param("ownerType"), "0");
  EXPECT_EQ(sent->param("loadNextDay"), "false");
  EXPECT_EQ(sent->param("num"), "10");
  // The reply replaces the list wholly: the entry shown before is gone, and the two entries come
  // in reply order.
  EXPECT_EQ(uuids(), (std::vector<std::string>{kE01, kE02}));
  EXPECT_FALSE(page_->isLoading());
  EXPECT_FALSE(page_->refreshHeaderView()->isRefreshing());
  // After the answer the cursor is the time of the last entry the reply listed.
  EXPECT_EQ(page_->day2LastRefreshTime().at("2026-08-31"), "2026-08-31 09:05:00.000");

  const auto& e01 = *page_->classAlbumList[0];
  const auto& e02 = *page_->classAlbumList[1];
  EXPECT_EQ(e02.pics, known->pics);
  EXPECT_TRUE(e02.liked);  // the teacher praised it
  EXPECT_EQ(e02.likeCount, 1);
  // A new entry's picture names come back as full http addresses.
  EXPECT_TRUE(e01.pics->starts_with("http://"));
  ASSERT_EQ(e01.commentArray->size(), 2u);
  // Oldest first, quotes turned into apostrophes, face markup into face names.
  EXPECT_EQ((*e01.commentArray)[1].words, "谢谢家长们的'支持'！");
  EXPECT_EQ((*e01.commentArray)[0].words->find("<img"), std::string::npos);
  EXPECT_TRUE(e01.commented);
  // Only e01 was new: the teacher's own entry raises all, teacher and self.
  EXPECT_EQ(page_->count("all"), "4");
  EXPECT_EQ(page_->count("teacher"), "2");
  EXPECT_EQ(page_->count("parent"), "2");
  EXPECT_EQ(page_->count("self"), "2");
  EXPECT_EQ(label(page_->segmentView->subviews()[0], 1), "4");
  // The merge stores the new entry once, both of its comments and the praise on the known entry.
  EXPECT_EQ(rows("SELECT count(*) FROM \"Class_album\" WHERE \"uuid\" = ?", kE01), 1);
  EXPECT_EQ(rows("SELECT count(*) FROM \"Comment\" WHERE \"top_id\" = ?", kE01), 2);
  EXPECT_EQ(rows("SELECT count(*) FROM \"Praise\" WHERE \"top_id\" = ?", kE02), 1);
  // Rows show the merged entries, comments oldest first.
  auto cell = rowCell(0);
  ASSERT_TRUE(cell);
  EXPECT_TRUE(cell->commentListView->plainText().starts_with("张伟："));

  // Pull-up: the cursor goes out; the answer's entries are appended; the last one moves the
  // cursor to its time text exactly as received.
  Json more = {{"success", "1"},
               {"imgUrl", "http://img.example"},
               {"videoUrl", "http://video.example"},
               {"day64", "20260831"},
               {"newPhotos",
                {replyEntry("p1", kParentId, 3, "2026-08-31 08:00:00.000"),
                 replyEntry("p2", "30009", 3, "2026-08-31 07:59:59.500")}}};
  // Queued for the next post to the refresh path only; the later pull-down below queues its own
  // answer.
  http().replyOnce("POST", kRefresh, peer::Reply::json(more));
  ASSERT_TRUE(ui::driver::pullFooter(page_->classAlbumTable));
  settleAfter(kRefresh, 2);
  // Pull-up sends the cursor the pull-down left, which is the time of the last entry shown.
  EXPECT_EQ(http().lastRequest(kRefresh)->param("lastRefreshTime"), "2026-08-31 09:05:00.000");
  EXPECT_EQ(uuids(), (std::vector<std::string>{kE01, kE02, "p1", "p2"}));
  EXPECT_EQ(page_->day2LastRefreshTime().at("2026-08-31"), "2026-08-31 07:59:59.500");
  // Both appended entries are parent entries not seen before, so parent and all each grow by two.
  EXPECT_EQ(page_->count("parent"), "4");
  EXPECT_EQ(page_->count("all"), "6");
  EXPECT_FALSE(page_->refreshFooterView()->isRefreshing());

  // A fresh answer without entries empties the table; counts and cursor stay.
  http().replyOnce("POST", kRefresh,
                   peer::Reply::json({{"success", "1"}, {"newPhotos", Json::array()}}));
  pullDown();
  EXPECT_TRUE(page_->classAlbumList.empty());
  // The table is reloaded along with the list, so it shows no rows.
  EXPECT_EQ(page_->classAlbumTable->numberOfRows(0), 0);
  EXPECT_EQ(page_->count("all"), "6");
  EXPECT_EQ(page_->day2LastRefreshTime().at("2026-08-31"), "2026-08-31 07:59:59.500");
}

TEST_F(DayPageTest, EveryFailureEndsTheRefreshKeepsTheListAndAllowsTheNext) {
  enum Kind { Refused, Status500, Closed, Offline, NoDay, MoreWithoutCursor };
  struct Case {
    const char* name;
    Kind kind;
    bool toast;
    bool sends;
  };
  // Offline and a pull-up with no cursor toast without posting anything; a page with no day
  // neither posts nor toasts.
  const Case cases[] = {
      {"refused", Refused, true, true},
      {"HTTP 500", Status500, true, true},
      {"closed connection", Closed, true, true},
      {"no network", Offline, true, false},
      {"no day", NoDay, false, false},
      {"more without cursor", MoreWithoutCursor, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto kept = entry("kept", kTeacherId, 1, "a_small.jpg");
    // The cursor case opens with no entries, so there is no entry time to page from.
    openPage(c.kind == MoreWithoutCursor ? std::vector<Entry>{} : std::vector<Entry>{kept}, true,
             c.kind == NoDay ? std::nullopt : std::optional<std::string>("2026-08-31"));
    const auto cursors = page_->day2LastRefreshTime();
    const size_t toastsBefore = test::toastTexts().size();
    const size_t sentBefore = http().requestCount(kRefresh);
    if (c.kind == Refused) {
      http().replyOnce("POST", kRefresh, peer::Reply::json({{"success", "0"}}));
    } else if (c.kind == Status500 || c.kind == Closed) {
      peer::Fault f;
      f.kind =
          c.kind == Status500 ? peer::Fault::Kind::Status500 : peer::Fault::Kind::CloseConnection;
      // The fault covers one post only, so the follow-up pull in this case gets an ordinary
      // answer.
      http().setFault("POST", kRefresh, f, 1);
    } else if (c.kind == Offline) {
      NetworkState::setNetworkEnabled(false);
    }
    // An answer given at once ends the pull before the driver looks, so only the outcome counts.
    if (c.kind == MoreWithoutCursor) {
      ui::driver::pullFooter(page_->classAlbumTable);
    } else {
      ui::driver::pullHeader(page_->classAlbumTable);
    }
    // Waits on the busy flag rather than on the pull views, since a refresh that fails at once
    // clears both before the driver returns.
    ASSERT_TRUE(runUntil([&] { return !page_->isLoading(); }));
    ASSERT_TRUE(settle());
    // The network has to be back before the follow-up pull below.
    NetworkState::setNetworkEnabled(true);
    EXPECT_EQ(http().requestCount(kRefresh) - sentBefore, c.sends ? 1u : 0u);
    EXPECT_FALSE(page_->refreshHeaderView()->isRefreshing());
    EXPECT_FALSE(page_->refreshFooterView()->isRefreshing());
    const auto after = test::toastTexts();
    // Counts only toasts with the no-data text raised since this case began, so earlier cases do
    // not leak in.
    const long mine = std::count(after.begin() + static_cast<long>(toastsBefore), after.end(),
                                 std::string("没有加载到数据"));
    EXPECT_LE(mine, 1);
    const bool toasted = mine == 1;
    EXPECT_EQ(toasted, c.toast);
    EXPECT_EQ(page_->day2LastRefreshTime(), cursors);
    if (c.kind != MoreWithoutCursor) {
      EXPECT_EQ(uuids(), (std::vector<std::string>{"kept"}));
    }
    // A page with no day posts nothing, so there is no follow-up pull to check.
    if (c.kind == NoDay) continue;
    // The page is not stuck: the next pull goes out.
    pullDown();
    // Cases that posted nothing before make their first post here, hence one request instead of
    // two.
    EXPECT_EQ(http().requestCount(kRefresh) - sentBefore, c.sends ? 2u : 1u);
  }
}

// Taps each tab in turn, checking the owner type posted, that every tap stops video playback
// through the movie-finished notification, and that refreshes never overlap.
TEST_F(DayPageTest, TabsFilterStopVideosAndARefreshDuringARefreshSendsNothing) {
  openPage({});
  int movieNotices = 0;
  auto token = platform::NotificationCenter::defaultCenter().addObserver(
      platform::kMoviePlayerPlaybackDidFinishNotification,
      [&](const platform::Notification&) { ++movieNotices; });
  const auto tabs = page_->segmentView->subviews();
  // Owner types in kFilters order: all, teacher, parent and self.
  const int codes[] = {0, 2, 3, -1};
  // Starting away from tab 0, which is selected on opening, makes every tap a real change that
  // reloads.
  for (int i : {1, 2, 3, 0}) {
    SCOPED_TRACE(i);
    const size_t before = http().requestCount(kRefresh);
    ASSERT_TRUE(ui::driver::tap(page_->segmentView->subviews()[static_cast<size_t>(i)]));
    settleAfter(kRefresh, before + 1);
    EXPECT_EQ(page_->selectedSegment(), i);
    EXPECT_EQ(http().lastRequest(kRefresh)->param("ownerType"), std::to_string(codes[i]));
  }
  // One movie-finished notice per tap, whether or not the tap reloads.
  EXPECT_EQ(movieNotices, 4);

  // The tab in force: the video stops, nothing reloads.
  const size_t sent = http().requestCount(kRefresh);
  ASSERT_TRUE(ui::driver::tap(page_->segmentView->subviews()[0]));
  EXPECT_EQ(movieNotices, 5);
  EXPECT_TRUE(settle());
  EXPECT_EQ(http().requestCount(kRefresh), sent);

  // A rebuild keeps the filter in force highlighted, and its tab still does not reload.
  ASSERT_TRUE(ui::driver::tap(page_->segmentView->subviews()[2]));
  settleAfter(kRefresh, sent + 1);
  // initTopView rebuilds the tabs from selectedSegment, so tab 2 stays highlighted and tapping it
  // again still counts as the tab in force.
  page_->initTopView();
  EXPECT_EQ(page_->segmentView->subviews()[2]->layer().contentsImage, "bg_xc_sel.png");
  EXPECT_EQ(page_->segmentView->subviews()[0]->layer().contentsImage, "bg_xc_defalut.png");
  EXPECT_EQ(colorOf(page_->segmentView->subviews()[2], 0), hex("#01a7f3"));
  ASSERT_TRUE(ui::driver::tap(page_->segmentView->subviews()[2]));
  EXPECT_TRUE(settle());
  EXPECT_EQ(http().requestCount(kRefresh), sent + 1);

  // A pull while a refresh runs is ignored; its pull view turns until the answer stops both.
  page_->refreshData(false);
  EXPECT_TRUE(page_->isLoading());
  ASSERT_TRUE(ui::driver::pullFooter(page_->classAlbumTable));
  EXPECT_TRUE(page_->refreshFooterView()->isRefreshing());
  settleAfter(kRefresh, sent + 2);
  EXPECT_EQ(http().requestCount(kRefresh), sent + 2);
  EXPECT_FALSE(page_->refreshFooterView()->isRefreshing());
  EXPECT_FALSE(page_->isLoading());
}

TEST_F(DayPageTest, RowHeightsFollowTheEntryCellsMeasures) {
  // A video row is 240 points wide at a 3:4 height, 180, plus 93, which makes 273.
  const double video = (320 - 80) * 0.75 + 93;
  struct Case {
    const char* name;
    Entry item;
    double height;  // without the comment block
  };
  // A single picture fits its tip into 240 by 240 keeping the ratio and adds 8: 1000,500 gives 120
  // and 600,30 gives 12. A missing tip gives 116; a blank, zero or unreadable one gives 240.
  // Several pictures take one 88-point row per three: four take two rows and ten take four. No
  // pictures still keep one row. The other 90 points are the rest of the row.
  const Case cases[] = {
      {"video", entry("v", kTeacherId, 2, "a.jpg,a.mp4"), video},
      {"wide", entry("w", kTeacherId, 1, "a_small.jpg", "1000,500"), 120 + 8 + 90},
      {"tall", entry("t", kTeacherId, 1, "a_small.jpg", "300,600"), 240 + 8 + 90},
      {"narrow tall", entry("n", kTeacherId, 1, "a_small.jpg", "30,600"), 240 + 8 + 90},
      {"flat", entry("f", kTeacherId, 1, "a_small.jpg", "600,30"), 12 + 8 + 90},
      {"no tip", entry("nt", kTeacherId, 1, "a_small.jpg", std::nullopt), 116 + 8 + 90},
      {"blank tip", entry("bt", kTeacherId, 1, "a_small.jpg", " "), 240 + 8 + 90},
      {"zero tip", entry("zt", kTeacherId, 1, "a_small.jpg", "0,0"), 240 + 8 + 90},
      {"odd tip", entry("ot", kTeacherId, 1, "a_small.jpg", "(null)"), 240 + 8 + 90},
      {"four", entry("4", kTeacherId, 1, "a,b,c,d"), 88 * 2 + 90},
      {"ten", entry("10", kTeacherId, 1, "a,b,c,d,e,f,g,h,i,j"), 88 * 4 + 90},
      {"no pics", entry("np", kTeacherId, 1, std::nullopt), 88 + 90},
      {"empty pics", entry("ep", kTeacherId, 1, "", "100,50"), 50 + 8 + 90},
  };
  // Each case twice: without comment and praise lists (a post of this device, a reply that
  // left them out), then with both present and empty, which adds 4 points of spacing.
  std::vector<Entry> list;
  // Rows 0 to n-1 are the cases as built, with neither comment nor praise list.
  for (const auto& c : cases) list.push_back(c.item);
  for (const auto& c : cases) {
    // Copies with both lists present and empty fill rows n to 2n-1.
    auto listed = std::make_shared<ClassAlbumItem>(*c.item);
    listed->praiseArray.emplace();
    listed->commentArray.emplace();
    list.push_back(listed);
  }
  openPage(list);
  const int n = static_cast<int>(std::size(cases));
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(cases[i].name);
    // Expected heights are cut to whole points before comparing, so heightForRow must return whole
    // points.
    const int height = static_cast<int>(cases[i].height);
    EXPECT_DOUBLE_EQ(page_->heightForRow(*page_->classAlbumTable, {0, i}), height);
    EXPECT_DOUBLE_EQ(page_->heightForRow(*page_->classAlbumTable, {0, n + i}), height + 4);
  }

  // The comment block, from the kit's measurer: an absent praise list counts as empty.
  using P = ClassAlbumCollectionCell;
  using Praises = std::optional<std::vector<PraiseItem>>;
  using Comments = std::optional<std::vector<CommentItem>>;
  const Praises none, noPraises = std::vector<PraiseItem>{};
  const Comments absent, noComments = std::vector<CommentItem>{};
  // Together the cases give the rule: praises add their line plus 12, a present comment list adds
  // its text plus 4 (just 4 when empty), anything to show adds a closing 12, and praises together
  // with comments add another 4.
  EXPECT_EQ(P::getCommentViewHeight(absent, none), 0);
  EXPECT_EQ(P::getCommentViewHeight(absent, noPraises), 0);
  EXPECT_EQ(P::getCommentViewHeight(noComments, none), 4);
  const Praises praises = std::vector<PraiseItem>{praise("1", "A"), praise("2", "B")};
  // The praise line is measured from the names joined by a comma and space, followed by the count.
  const double praiseLine = PhotoCell::getPraiseSize("A, B 2人赞").height;
  EXPECT_EQ(P::getCommentViewHeight(absent, praises), praiseLine + 12 + 12);
  EXPECT_EQ(P::getCommentViewHeight(noComments, praises), praiseLine + 12 + 4 + 12);
  const Comments comments = std::vector<CommentItem>{
      comment("1", "A", "好", "2026-08-31 12:00:00.000"),
      comment("2", "B", "很好", "2026-08-31 11:00:00.000")};
  // The expected text keeps the comments in the order given, each as name, full-width colon and
  // words, one per line.
  const double text = P::getCommentTextHeight("A：好\nB：很好");
  EXPECT_GT(text, 4);
  EXPECT_EQ(P::getCommentViewHeight(comments, none), text + 4 + 12);
  EXPECT_EQ(P::getCommentViewHeight(comments, praises), praiseLine + 12 + text + 4 + 12 + 4);
  // Empty text measures zero, so the 4 points of an empty comment list come from
  // getCommentViewHeight itself.
  EXPECT_EQ(P::getCommentTextHeight(""), 0);
}

}  // namespace
}  // namespace ql
