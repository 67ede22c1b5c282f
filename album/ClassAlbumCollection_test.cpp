/*
 * Exercises the pager that lays day pages out as cards along the bottom of a 320 by 568 view and
 * can open one day full screen. openPager builds the pager on the key window, sets its days,
 * reloads and runs pending layout; the tests then drive the collection view's offset, the pages'
 * tap recognisers, the pan recogniser and the animator, and count the photo gesture enable and
 * disable notices. They cover card placement, the one-at-a-time load of the next older day when
 * the row is scrolled far enough, next-day answers that add nothing, opening and closing a day,
 * snapping in the large layout, and the pan that switches layouts.
 */
#include "album/ClassAlbumCollection.h"

#include <gtest/gtest.h>

#include "album/AlbumDayFixture.h"
#include "album/ClassAlbumCollectionCell.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "testpeer/HttpServer.h"

namespace ql {
namespace {

using test::kDemoClass;
// The next-day load posts to the same refresh path the day pages use.
constexpr const char* kNextDayPath = ClassAlbumTask::kRefreshPath;

class PagerTest : public test::AlbumDayFixture {
 protected:
  void TearDown() override {
    // The pager's view leaves the key window before the fixture tears down the rest.
    if (pager_) pager_->view()->removeFromSuperview();
    pager_.reset();
    AlbumDayFixture::TearDown();
  }
  std::shared_ptr<ClassAlbumCollection> openPager(std::vector<std::string> days) {
    pager_ = ClassAlbumCollection::make(kDemoClass);
    pager_->view()->setFrame({0, 0, 320, 568});
    ui::Window::keyWindow()->addSubview(pager_->view());
    pager_->dateArray = std::move(days);
    // reload then runPendingPasses lays the collection out, so pageAt can find the pages in view.
    pager_->reload();
    ui::View::runPendingPasses();
    return pager_;
  }
  std::shared_ptr<ui::CollectionView> row() { return pager_->collectionView(); }
  int notices(const char* name) {
    int n = 0;
    for (const auto& s : seen_)
      if (s == name) ++n;
    return n;
  }
  void watch() {
    // Each enable or disable notice is recorded by name in seen_, to be counted by notices().
    for (const char* name :
         {PhotoCell::kEnableGestureNotification, PhotoCell::kDisableGestureNotification}) {
      tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
          name, [this, name](const platform::Notification&) { seen_.push_back(name); }));
    }
  }
  // The first tap recogniser on a page, or null; taps() counts them so repeated configuration can
  // be shown not to stack recognisers.
  std::shared_ptr<ui::GestureRecognizer> tapOf(const ui::View::Ptr& page) {
    for (const auto& g : page->gestureRecognizers())
      if (std::dynamic_pointer_cast<ui::TapGestureRecognizer>(g)) return g;
    return nullptr;
  }
  size_t taps(const ui::View::Ptr& page) {
    size_t n = 0;
    for (const auto& g : page->gestureRecognizers())
      if (std::dynamic_pointer_cast<ui::TapGestureRecognizer>(g)) ++n;
    return n;
  }

  std::shared_ptr<ClassAlbumCollection> pager_;
  std::vector<std::string> seen_;
  std::vector<platform::ObserverToken> tokens_;
};

TEST_F(PagerTest, CardsLieAlongTheBottomAndTheOldestEdgeLoadsTheNextDayOnce) {
  openPager({"2026-09-03", "2026-09-02", "2026-09-01"});
  for (size_t i = 0; i < 3; ++i) {
    auto page = pager_->pageAt(i);
    ASSERT_TRUE(page) << i;
    // Cards are 142 by 254, start at x = 2 and repeat every 144 points, and sit on the bottom
    // edge: 568 - 254 = 314.
    EXPECT_EQ(page->frame(), (ui::Rect{2 + 144.0 * i, 314, 142, 254}));
    EXPECT_EQ(page->tag(), static_cast<int>(i));
    EXPECT_EQ(page->dayStr, pager_->dateArray[i]);
    EXPECT_FALSE(page->isFullScreen);
  }
  // Content width is 2 + 3 × 144 = 434.
  EXPECT_DOUBLE_EQ(row()->contentSize().width, 434);

  // Held answers keep the request open while further scrolling is checked.
  http().hold("POST", kNextDayPath);
  row()->setContentOffset({144, 0});
  loop().poll();
  // An offset of exactly 144 posts nothing; only offsets past it start a load.
  EXPECT_EQ(http().requestCount(kNextDayPath), 0u);
  row()->setContentOffset({144.5, 0});
  row()->setContentOffset({150, 0});
  ASSERT_TRUE(runUntil([&] { return http().waiting(kNextDayPath) == 1; }));
  EXPECT_TRUE(pager_->isLoading);
  // While isLoading is set, scrolling further posts nothing more.
  row()->setContentOffset({160, 0});
  loop().poll();
  EXPECT_EQ(http().waiting(kNextDayPath), 1u);
  http().release("POST", kNextDayPath);
  settleAfter(kNextDayPath, 1);
  const auto sent = *http().lastRequest(kNextDayPath);
  // The cursor sent is the start of the last listed day, URL-encoded in the query.
  EXPECT_NE(sent.rawQuery.find("lastRefreshTime=2026-09-01%2000%3A00%3A00.000"), std::string::npos)
      << sent.rawQuery;
  EXPECT_FALSE(pager_->isLoading);
  EXPECT_EQ(http().requestCount(kNextDayPath), 1u);

  // The next older day of the peer's album: its card, its counts and its entries stored.
  ASSERT_EQ(pager_->dateArray.size(), 4u);
  EXPECT_EQ(pager_->dateArray[3], "2026-08-31");
  ASSERT_TRUE(pager_->countDictionary);
  const std::string all = (*pager_->countDictionary->at("2026-08-31"))["all"];
  EXPECT_EQ(all, "2");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Class_album WHERE class_id = ?", kDemoClass), 2);
  // Scrolling to 300 brings the fourth card into view so pageAt can return it, filled from the
  // stored entries and the day's counts.
  row()->setContentOffset({300, 0});
  auto card = pager_->pageAt(3);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->classAlbumList.size(), 2u);
  EXPECT_EQ(card->count("all"), all);
}

TEST_F(PagerTest, FailedRefusedAndUnreadableNextDaysClearTheBusyFlagOnly) {
  using Reply = peer::Reply;
  // An entry time that can not be read makes this answer unreadable, so it adds nothing, like the
  // refusal, the failed exchange and the empty answer.
  Json unreadable = {{"success", "1"},
                     {"all", 1},
                     {"newPhotos", Json::array({{{"id", "x1"}, {"creationTime", "yesterday"}}})}};
  struct Case {
    const char* name;
    std::function<void(peer::HttpServer&)> script;
  } cases[] = {
      {"refused",
       [](peer::HttpServer& s) { s.replyOnce("POST", kNextDayPath, Reply::failure("no")); }},
      {"failed exchange",
       [](peer::HttpServer& s) {
         s.setFault("POST", kNextDayPath, {peer::Fault::Kind::Status500}, 1);
       }},
      {"unreadable day",
       [&](peer::HttpServer& s) { s.replyOnce("POST", kNextDayPath, Reply::json(unreadable)); }},
      {"empty", [](peer::HttpServer& s) {
         s.replyOnce("POST", kNextDayPath, Reply::success({{"newPhotos", Json::array()}}));
       }}};
  openPager({"2026-09-03", "2026-09-02", "2026-09-01"});
  size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.script(http());
    // Back to 0 first, so moving to 200 is a fresh scroll past the trigger.
    row()->setContentOffset({0, 0});
    row()->setContentOffset({200, 0});
    settleAfter(kNextDayPath, ++sent);
    EXPECT_FALSE(pager_->isLoading);
    EXPECT_EQ(pager_->dateArray.size(), 3u);
    EXPECT_FALSE(pager_->countDictionary);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Class_album WHERE class_id = ?", kDemoClass), 0);
  }
  // A day already listed adds no card but stores its entries and replaces its counts.
  pager_->dateArray = {"2026-08-31", "2026-09-01"};
  pager_->countDictionary = std::make_shared<ClassAlbumCollection::Counts>();
  (*pager_->countDictionary)["2026-08-31"] = std::make_shared<Json>(Json{{"all", "9"}});
  // dateArray and countDictionary are set directly, so reload is needed for the collection to
  // follow them.
  pager_->reload();
  row()->setContentOffset({0, 0});
  row()->setContentOffset({200, 0});
  settleAfter(kNextDayPath, ++sent);
  EXPECT_EQ(pager_->dateArray.size(), 2u);
  // The stored "9" is replaced by the answered day's count.
  EXPECT_EQ((*pager_->countDictionary->at("2026-08-31"))["all"], "2");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Class_album WHERE class_id = ?", kDemoClass), 2);
  // The cursor was 08-31: the peer answered 08-30.
  pager_->dateArray = {"2026-08-31", "2026-08-30"};
  pager_->reload();
  row()->setContentOffset({0, 0});
  row()->setContentOffset({200, 0});
  settleAfter(kNextDayPath, ++sent);
  // Here the answered day is not listed yet, so it is appended after the last one.
  EXPECT_EQ(pager_->dateArray,
            (std::vector<std::string>{"2026-08-31", "2026-08-30", "2026-08-29"}));
  // No days: no load.
  pager_->dateArray.clear();
  pager_->reload();
  // With no days there is no last day to page from, so even a large offset posts nothing.
  row()->setContentOffset({500, 0});
  EXPECT_TRUE(settle());
  EXPECT_EQ(http().requestCount(kNextDayPath), sent);
}

TEST_F(PagerTest, ADayOpensFullScreenAndShrinksBackOnTheClock) {
  watch();
  openPager({"2026-09-07", "2026-09-06", "2026-09-05", "2026-09-04", "2026-09-03", "2026-09-02",
             "2026-09-01"});
  row()->setContentOffset({300, 0});
  ui::View::runPendingPasses();
  auto page = pager_->pageAt(4);
  ASSERT_TRUE(page);
  // Configured three times, one tap recogniser; one tap opens once.
  pager_->reload();
  pager_->reload();
  ui::View::runPendingPasses();
  page = pager_->pageAt(4);
  ASSERT_TRUE(page);
  EXPECT_EQ(taps(page), 1u);
  // The tap opens page 4: gestures are enabled once, bigTag names it, it goes full screen and the
  // row stops scrolling.
  ASSERT_TRUE(tapOf(page)->fire(ui::GestureState::Ended, {70, 120}));
  EXPECT_EQ(notices(PhotoCell::kEnableGestureNotification), 1);
  EXPECT_FALSE(pager_->toBeExpandedFlag);
  EXPECT_EQ(pager_->bigTag, 4);
  EXPECT_TRUE(page->isFullScreen);
  EXPECT_EQ(page->frame(), (ui::Rect{0, 0, 320, 568}));
  EXPECT_FALSE(row()->scrollEnabled);
  auto genie = ui::Animator::shared().last("genieOut");
  ASSERT_TRUE(genie);
  EXPECT_DOUBLE_EQ(genie->duration, 0.4);
  // The genie-out runs 0.4 s toward the card's frame inset by 5 points: card 4 at 578, 314, 142,
  // 254 gives 583, 319, 132, 244.
  EXPECT_EQ(genie->targets[0].second, ui::toString(ui::Rect{583, 319, 132, 244}));
  advance(0.4);
  // Once the animation ends the page covers the visible area at the row's offset of 300.
  EXPECT_EQ(page->frame(), (ui::Rect{300, 0, 320, 568}));
  // Pages 2 and 3, also in view at this offset, are hidden while the day is open.
  for (size_t i : {2u, 3u}) EXPECT_TRUE(pager_->pageAt(i)->isHidden()) << i;

  // Taps on cards do nothing while the day is open.
  auto other = pager_->pageAt(3);
  EXPECT_FALSE(tapOf(other)->fire(ui::GestureState::Ended, {10, 10}));
  EXPECT_FALSE(tapOf(page)->fire(ui::GestureState::Ended, {10, 10}));
  EXPECT_EQ(pager_->bigTag, 4);
  EXPECT_EQ(notices(PhotoCell::kEnableGestureNotification), 1);

  // changeLayout closes the day: gestures are disabled, the hidden pages return, and the genie-in
  // heads for card 4's frame in view coordinates, 578 - 300 = 278.
  pager_->changeLayout(nullptr);
  EXPECT_TRUE(pager_->toBeExpandedFlag);
  EXPECT_EQ(notices(PhotoCell::kDisableGestureNotification), 1);
  for (size_t i : {2u, 3u}) EXPECT_FALSE(pager_->pageAt(i)->isHidden()) << i;
  genie = ui::Animator::shared().last("genieIn");
  ASSERT_TRUE(genie);
  EXPECT_EQ(genie->targets[0].second, ui::toString(ui::Rect{278, 314, 142, 254}));
  // Scrolling stays off until the close animation ends.
  EXPECT_FALSE(row()->scrollEnabled);
  advance(0.4);
  EXPECT_EQ(page->frame(), (ui::Rect{578, 314, 142, 254}));
  EXPECT_FALSE(page->isFullScreen);
  EXPECT_TRUE(row()->scrollEnabled);

  // A close while the open page is not loaded only reloads.
  pager_->toBeExpandedFlag = false;
  // Page 6 lies at x = 866, beyond the visible 300 to 620, so there is no loaded page to animate.
  pager_->bigTag = 6;
  pager_->changeLayout(nullptr);
  EXPECT_TRUE(pager_->toBeExpandedFlag);
  EXPECT_EQ(notices(PhotoCell::kDisableGestureNotification), 1);
  EXPECT_EQ(ui::Animator::shared().last("genieIn"), genie);
}

TEST(AlbumLargeLayout, SnapsToTheNearestCentre) {
  const std::vector<ui::Rect> cells = {{0, 0, 320, 568}, {324, 0, 320, 568}, {648, 0, 320, 568}};
  struct {
    double proposed, expected;
  } cases[] = {{0, 0}, {100, 0}, {170, 324}, {400, 324}, {600, 648}};
  // snap moves x to the origin of the cell whose centre is nearest the proposed centre, x + 160:
  // for 170 the centre is 330, 154 from cell 1's centre 484 but 170 from cell 0's 160, so 324. y
  // is kept, and with no cells x is unchanged.
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(ClassAlbumLargeLayout::snap({c.proposed, 7}, 320, cells).x, c.expected)
        << c.proposed;
  EXPECT_DOUBLE_EQ(ClassAlbumLargeLayout::snap({50, 7}, 320, cells).y, 7);
  EXPECT_DOUBLE_EQ(ClassAlbumLargeLayout::snap({50, 7}, 320, {}).x, 50);
}

}  // namespace
}  // namespace ql

namespace ql {
namespace {

// The interactive switch: a vertical pan on the cards grows them into the day layout, a pan
// down on an open day shrinks it back, and a short pan goes back where it started.
TEST_F(PagerTest, AVerticalPanSwitchesBetweenCardsAndDaysAndAShortOneCancels) {
  openPager({"2026-09-03", "2026-09-02", "2026-09-01"});
  // gestureInit attaches the pan recogniser to the collection view and builds the large layout
  // checked below.
  pager_->gestureInit();
  auto pan = pager_->panGestureRecognizer;
  ASSERT_TRUE(pan);
  ASSERT_TRUE(pager_->largeLayout);
  EXPECT_EQ(pan->view(), row());
  const auto small = row()->collectionViewLayout();
  // drag returns whether Began was accepted and, if so, moves through the given ys and ends at the
  // last one.
  auto drag = [&](ui::Point velocity, std::initializer_list<double> ys) {
    pan->velocity = velocity;
    auto y = ys.begin();
    if (!pan->fire(ui::GestureState::Began, {100, *y})) return false;
    for (++y; y != ys.end(); ++y) pan->fire(ui::GestureState::Changed, {100, *y});
    pan->fire(ui::GestureState::Ended, {100, *(ys.end() - 1)});
    return true;
  };

  // Refused: above the cards, mostly sideways, or downwards on the cards.
  EXPECT_FALSE(drag({0, -300}, {200, 100}));
  EXPECT_FALSE(drag({-300, -200}, {441, 300}));
  // Downward on the cards the pan begins, but no transition layout appears and the small layout
  // stays.
  EXPECT_TRUE(drag({0, 300}, {441, 500}));
  EXPECT_FALSE(pager_->getTransitionLayout());
  EXPECT_EQ(row()->collectionViewLayout(), small);
  EXPECT_TRUE(pager_->toBeExpandedFlag);
  // Stopped, it starts nothing.
  pager_->stopGesture();
  EXPECT_FALSE(drag({0, -300}, {441, 300}));
  // startGesture turns the pan back on for the rest of the test.
  pager_->startGesture();

  // Up from 441 on the cards: the large layout puts that point at 284, so 400 is 41/157 of the way.
  pan->velocity = {0, -300};
  ASSERT_TRUE(pan->fire(ui::GestureState::Began, {100, 441}));
  ASSERT_TRUE(pan->fire(ui::GestureState::Changed, {100, 400}));
  ASSERT_TRUE(pager_->getTransitionLayout());
  EXPECT_EQ(pager_->getTransitionLayout()->next, pager_->largeLayout);
  EXPECT_NEAR(pager_->getTransitionLayout()->progress, 41.0 / 157, 1e-9);
  pan->fire(ui::GestureState::Changed, {100, 300});
  pan->fire(ui::GestureState::Ended, {100, 300});
  // Ending past the threshold commits the switch: the large layout replaces the small one, the
  // flag clears and a spring keyed kPopKey runs on the collection view.
  EXPECT_FALSE(pager_->getTransitionLayout());
  EXPECT_EQ(row()->collectionViewLayout(), pager_->largeLayout);
  EXPECT_FALSE(pager_->toBeExpandedFlag);
  auto pop = ui::Animator::shared().last("spring");
  ASSERT_TRUE(pop);
  EXPECT_EQ(pop->key, ClassAlbumCollection::kPopKey);
  EXPECT_EQ(pop->view.lock(), row());

  // Down on the open day, not far enough (50 of about 259): it stays open.
  EXPECT_TRUE(drag({0, -300}, {100, 50}));  // upwards with a day open starts nothing
  EXPECT_EQ(row()->collectionViewLayout(), pager_->largeLayout);
  EXPECT_TRUE(drag({0, 300}, {100, 150}));
  EXPECT_FALSE(pager_->getTransitionLayout());
  EXPECT_EQ(row()->collectionViewLayout(), pager_->largeLayout);
  EXPECT_FALSE(pager_->toBeExpandedFlag);
  // Far enough: back to the cards.
  EXPECT_TRUE(drag({0, 300}, {100, 250, 330}));
  EXPECT_EQ(row()->collectionViewLayout(), small);
  EXPECT_TRUE(pager_->toBeExpandedFlag);

  // A switch left hanging is finished or undone by the interaction's end.
  pan->velocity = {0, -300};
  ASSERT_TRUE(pan->fire(ui::GestureState::Began, {100, 441}));
  pan->fire(ui::GestureState::Changed, {100, 420});
  pager_->finishInteractiveTransition(0.5, 0.2, true);  // not there yet: nothing
  ASSERT_TRUE(pager_->getTransitionLayout());
  // Progress 0 without finishing undoes the switch, back to the small layout with the flag set.
  pager_->finishInteractiveTransition(0, 0.2, false);
  EXPECT_FALSE(pager_->getTransitionLayout());
  EXPECT_EQ(row()->collectionViewLayout(), small);
  EXPECT_TRUE(pager_->toBeExpandedFlag);
  pan->fire(ui::GestureState::Cancelled, {100, 420});
}

}  // namespace
}  // namespace ql
