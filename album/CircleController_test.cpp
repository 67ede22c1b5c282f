// The class circle on the app's stack: city and grade codes, the screen's frame and life cycle,
// rows and cells in both layouts, pictures under the light sweep from the local peer, and the
// comment list with its link lines.
#include "album/CircleController.h"

#include <gtest/gtest.h>

#include "album/CircleCell.h"
#include "album/CommentTableView.h"
#include "album/CommentTableViewCell.h"
#include "platform/Json.h"
#include "platform/device/Device.h"
#include "platform/services/Analytics.h"
#include "platform/services/ImageDownloader.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "shell/DeckContainer.h"
#include "store/LoginedUser.h"
#include "testing/LogCapture.h"
#include "testing/ScreenFixture.h"
#include "testpeer/DemoSchool.h"

namespace ql {
namespace {

// Builds a user without making it current. autoLogin is stored as the string "true" or "false".
std::shared_ptr<LoginedUser> circleUser(std::optional<std::string> region,
                                        std::optional<std::string> grades, bool autoLogin) {
  auto u = std::make_shared<LoginedUser>();
  u->accountId = peer::kWangParentId;
  u->userId = "20001";
  u->regionId = std::move(region);
  u->gradeNum = std::move(grades);
  u->autoLogin = autoLogin ? "true" : "false";
  return u;
}

class CircleTest : public test::PeerScreenFixture {
 protected:
  void TearDown() override {
    // Clears the current user so that no case leaks into the next test.
    LoginedUser::forgetCurrent();
    test::PeerScreenFixture::TearDown();
  }
  std::shared_ptr<CircleController> open() {
    screen = openOnStack(std::make_shared<CircleController>());
    return screen;
  }
  // Shows `circles` and answers the cell the table shows for each row.
  std::vector<std::shared_ptr<CircleCell>> show(std::vector<Circle> circles) {
    // Setting the list and reloading is the only way rows appear; each cellForRow call below
    // builds a fresh cell.
    screen->circleList = std::move(circles);
    screen->circleTable->reloadData();
    std::vector<std::shared_ptr<CircleCell>> cells;
    for (int r = 0; r < screen->circleTable->numberOfRows(0); ++r) {
      cells.push_back(
          std::dynamic_pointer_cast<CircleCell>(screen->circleTable->cellForRow({0, r})));
    }
    return cells;
  }
  // loadImage makes a sweep the view's parent, so this returns null for a view whose download
  // never started.
  static std::shared_ptr<ui::ShimmerView> sweepOf(const ui::View::Ptr& v) {
    return std::dynamic_pointer_cast<ui::ShimmerView>(v->superview());
  }
  // Appends "回复" until the title measures above 20, giving the shortest title that takes the tall
  // layout at the current width.
  std::string twoLineTitle() const {
    std::string t;
    while (CircleController::getCellHeight(t) <= 20) t += "回复";
    return t;
  }
  std::shared_ptr<CircleController> screen;
};

TEST_F(CircleTest, CityAndGradeCodesComeFromTheAutomaticLoginOrTheDefaults) {
  struct Case {
    const char* name;
    std::shared_ptr<LoginedUser> user;
    std::string city;
    std::optional<std::vector<std::string>> grades;
  };
  using Codes = std::vector<std::string>;
  // Visitors and users without automatic login ignore their own fields. "4303" maps to "302" and
  // "4311" to "310". An unknown prefix or a two-unit region falls back to "300". An absent grade
  // becomes {"0"}, while an empty one gives no codes.
  const std::vector<Case> cases{
      {"visitor", nullptr, "300", Codes{"0"}},
      {"automatic login off", circleUser("430302", "1,3", false), "300", Codes{"0"}},
      {"known prefix", circleUser("430302", "1,3", true), "302", Codes{"1", "3"}},
      {"last city", circleUser("431102", "2", true), "310", Codes{"2"}},
      {"unknown prefix", circleUser("999999", std::nullopt, true), "300", Codes{"0"}},
      {"short region id", circleUser("43", "", true), "300", std::nullopt},
      {"no region id", circleUser(std::nullopt, "4", true), "300", Codes{"4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.user) {
      LoginedUser::setLoginedUser(c.user);
    } else {
      LoginedUser::forgetCurrent();
    }
    auto circle = std::make_shared<CircleController>();
    // Touching the view loads it, which runs viewDidLoad and computes the codes.
    circle->view();
    // All 11 config entries load, whoever is logged in.
    EXPECT_EQ(circle->cityCodeDictionary().size(), 11u);
    EXPECT_EQ(circle->cityCode(), c.city);
    EXPECT_EQ(circle->gradeCodes(), c.grades);
  }
}

TEST_F(CircleTest, AppearingPansTheDeckReportsThePageAndAPullEndsWithTheListEmpty) {
  open();
  const ui::Rect bounds = ui::Screen::bounds();
  // 113 is the 64 + 49 that viewDidLoad takes off the screen height.
  EXPECT_EQ(screen->circleTable->frame(), (ui::Rect{0, 0, bounds.width(), bounds.height() - 113}));
  EXPECT_EQ(screen->circleTable->separatorStyle, ui::TableView::SeparatorStyle::None);
  EXPECT_EQ(screen->circleTable->numberOfRows(0), 0);
  auto deck = AppDelegate::getDeckController();
  ASSERT_TRUE(deck);
  EXPECT_EQ(deck->panningView, screen->view());
  EXPECT_TRUE(deck->isEnabled());
  // The pull starts refreshing, but loadCircleList only posts the end, so it stays on until the
  // loop runs.
  ASSERT_TRUE(ui::driver::pullHeader(screen->circleTable));
  EXPECT_TRUE(screen->refreshHeaderView->isRefreshing());
  loop().poll();
  EXPECT_FALSE(screen->refreshHeaderView->isRefreshing());
  EXPECT_EQ(screen->circleTable->numberOfRows(0), 0);
  // Popping the screen runs viewWillDisappear, whose end event must follow the begin event sent on
  // appearing.
  nav->pop(false);
  using Event = platform::Analytics::PageEvent;
  auto events = test::pageEventsBesidesHome();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], (Event{true, "圈子"}));
  EXPECT_EQ(events.back(), (Event{false, "圈子"}));
}

TEST_F(CircleTest, RowsAndCellsTakeTheShortOrTallLayoutFromTheLatestReply) {
  // At 320 the card is 296 wide, the titles 180 and the arrow at x 275.
  platform::Device::current().screenWidth = 320;
  open();
  // A one-character title stays short; a circle without a title measures 0 and is short too;
  // twoLineTitle makes the third row tall.
  Circle shortOne{.circleName = "一年级", .latestReplayTitle = "短"};
  shortOne.userCount = 12;
  shortOne.postCount = 3;
  shortOne.userAvatarUrls = {"/a1.png", "/a2.png", "/a3.png", std::nullopt, std::nullopt};
  Circle missing{.circleName = "二年级"};
  Circle tall{.circleName = "三年级", .latestReplayTitle = twoLineTitle()};
  auto cells = show({shortOne, missing, tall});
  ASSERT_EQ(cells.size(), 3u);
  auto& table = *screen->circleTable;
  EXPECT_EQ(table.rectForRow({0, 0}).height(), 114);
  EXPECT_EQ(table.rectForRow({0, 1}).height(), 114);
  EXPECT_EQ(table.rectForRow({0, 2}).height(), 130);

  struct Layout {
    double root, title2, avatarTop, countTop, arrowTop, icon;
    int lines;
  };
  for (const auto& [cell, l] : std::vector<std::pair<std::shared_ptr<CircleCell>, Layout>>{
           {cells[0], {102, 14, 54, 77, 38.5, 90, 1}},
           {cells[2], {118, 34, 72, 95, 46.5, 106, 2}}}) {
    EXPECT_EQ(cell->rootView->frame(), (ui::Rect{12, 6, 296, l.root}));
    EXPECT_EQ(cell->title1->frame(), (ui::Rect{96, 12, 180, 15}));
    EXPECT_EQ(cell->title2->frame(), (ui::Rect{96, 33, 180, l.title2}));
    EXPECT_EQ(cell->title2->numberOfLines, l.lines);
    EXPECT_EQ(sweepOf(cell->icon)->frame(), (ui::Rect{6, 6, 80, l.icon}));
    for (size_t i = 0; i < 5; ++i) {
      const ui::View::Ptr avatar =
          sweepOf(cell->avatars[i]) ? sweepOf(cell->avatars[i]) : ui::View::Ptr(cell->avatars[i]);
      EXPECT_EQ(avatar->frame(), (ui::Rect{96 + 26.0 * i, l.avatarTop, 18, 18})) << i;
    }
    EXPECT_EQ(cell->postCount->frame(), (ui::Rect{120, l.countTop, 45, 14}));
    EXPECT_EQ(cell->userCountIcon->frame(), (ui::Rect{177, l.countTop, 18, 14}));
    EXPECT_EQ(cell->pointBtn->frame(), (ui::Rect{275, l.arrowTop, 16, 26}));
  }
  // Avatars load (under a sweep) only for the slots with a path.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(sweepOf(cells[0]->avatars[i]) != nullptr, i < 3) << i;
  // The circle with no counts shows empty count labels.
  EXPECT_EQ(cells[0]->userCount->text, "12");
  EXPECT_EQ(cells[0]->postCount->text, "3");
  EXPECT_EQ(cells[1]->userCount->text, "");
  EXPECT_EQ(cells[1]->postCount->text, "");

  // Pressed and let go: the content view's scale over 0.1 s under one key.
  auto& animator = ui::Animator::shared();
  // Each press and release must leave its last basic animation on the content view under
  // kPressKey.
  for (const auto& [pressed, target] : {std::pair{true, "0.95,0.95"}, {false, "1,1"}}) {
    cells[0]->setHighlighted(pressed, true);
    const auto* record = animator.last("basic");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->key, CircleCell::kPressKey);
    EXPECT_EQ(record->duration, 0.1);
    EXPECT_NE(record->targets[0].second.find(target), std::string::npos)
        << record->targets[0].second;
    EXPECT_EQ(record->view.lock(), cells[0]->contentView());
  }
}

TEST_F(CircleTest, TheSweepRunsWhileAPictureDownloadsAndStopsOnCompletionOrA404) {
  platform::ImageDownloader::install();
  http().serveFile("/circle/icon.jpg", peer::DemoSchool::dataFile("sample.jpg"), "image/jpeg");
  open();
  // Holding the request keeps the download open, so the sweep can be checked while it runs.
  http().hold("GET", "/circle/icon.jpg");
  // Only found's path is served; lost's request gets a 404.
  Circle found{
      .image = "/circle/icon.jpg", .circleName = "圈", .imageDomain = peer().appServerUrl()};
  Circle lost{
      .image = "/circle/missing.jpg", .circleName = "圈", .imageDomain = peer().appServerUrl()};
  auto cells = show({found, lost});
  auto sweep = sweepOf(cells[0]->icon);
  ASSERT_TRUE(sweep);
  EXPECT_EQ(sweep->opacity, 0.5);
  EXPECT_EQ(sweep->speed, 44.44);
  EXPECT_EQ(sweep->contentView, cells[0]->icon);
  EXPECT_TRUE(sweep->shimmering);
  EXPECT_TRUE(cells[0]->icon->image());  // the placeholder
  // The held request must reach the peer before it is released.
  ASSERT_TRUE(runUntil([&] { return http().waiting("/circle/icon.jpg") >= 1; }));
  http().release("GET", "/circle/icon.jpg");
  ASSERT_TRUE(settle());
  // Both sweeps stop: one after a picture arrives, the other after the failed download.
  EXPECT_FALSE(sweep->shimmering);
  EXPECT_FALSE(sweepOf(cells[1]->icon)->shimmering);
  // The downloaded picture replaced the placeholder; widths are compared with the sample file
  // decoded directly.
  EXPECT_EQ(cells[0]->icon->image()->size().width,
            ui::Image::decode(peer::DemoSchool::dataFile("sample.jpg")).image->size().width);
}

TEST_F(CircleTest, CommentLinesAreSixHigherThanTheirTextAndNamesStayPlainText) {
  open();
  auto list = CommentTableView::make({0, 0, 300, 400});
  CommentItem plain{.replyUserId = "u1", .replyUserName = "王芳", .words = "好"};
  // The name and words carry link markup, to check that neither is turned into a link.
  CommentItem forged{.replyUserId = "u2",
                     .replyUserName = "<_link>x|y</_link>",
                     .words = "<_link>evil|点我</_link>"};
  list->resultList = {plain, forged};
  screen->view()->addSubview(list);
  list->reloadData();
  // A row is 6 higher than its "name：words" text measures.
  EXPECT_EQ(list->rectForRow({0, 0}).height(),
            CommentTableView::getWordsSize("王芳：好").height + 6);
  auto cell = std::dynamic_pointer_cast<CommentTableViewCell>(list->cellForRow({0, 1}));
  ASSERT_TRUE(cell);
  const auto& runs = cell->messageView->runs();
  ASSERT_EQ(runs.size(), 2u);  // the name as one link, then the colon and words merged
  // The name stays raw text in one link run whose target is the user id; the markup in the words
  // is not parsed.
  EXPECT_EQ(runs[0], (ui::MarkupRun{"<_link>x|y</_link>", ui::kMarkupLinkStyle, "u2"}));
  EXPECT_EQ(runs[1].text, "：<_link>evil|点我</_link>");
  EXPECT_EQ(cell->messageView->linkTargets(), (std::vector<std::string>{"u2"}));
  EXPECT_EQ(
      cell->messageView->frame().height(),
      CommentTableViewCell::getWordsSize("<_link>u2|<_link>x|y</_link></_link>：" + *forged.words)
          .height);

  test::LogCapture log;
  // Touching link 0 must write exactly one debug line.
  EXPECT_TRUE(cell->messageView->userTouchLink(0));
  log.stop();
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.text().find("[DEBUG] comment link touched"), std::string::npos);

  ASSERT_TRUE(ui::driver::selectRow(list, {0, 0}));
  // Selecting a row leaves none selected.
  EXPECT_FALSE(list->indexPathForSelectedRow());

  // A missing or null timeLength reads as 0; a number or a numeric string is used as it is,
  // followed by two quotes.
  for (const auto& [dict, text] :
       std::vector<std::pair<Json, std::string>>{{Json::object(), "0''"},
                                                 {Json{{"timeLength", 12}}, "12''"},
                                                 {Json{{"timeLength", "7"}}, "7''"},
                                                 {Json{{"timeLength", nullptr}}, "0''"}}) {
    EXPECT_EQ(CommentTableViewCell::getTimeLength(dict), text) << dict.dump();
  }
}

}  // namespace
}  // namespace ql
