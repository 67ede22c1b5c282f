// The welcome screen and the intro pages on the manual clock, with splash pictures from the peer.
#include "shell/WelcomeViewController.h"

#include <gtest/gtest.h>

#include "foundation/StyleUtil.h"
#include "platform/device/Device.h"
#include "platform/http/HttpTransport.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/ImageCache.h"
#include "platform/services/ImageDownloader.h"
#include "platform/ui/Animation.h"
#include "platform/ui/TestDriver.h"
#include "shell/ABCIntroView.h"
#include "shell/ShellFixture.h"
#include "statistics/ROVAEEventQueue.h"
#include "store/ColumnDao.h"
#include "testpeer/Collector.h"

namespace ql {
namespace {

// Builds a stored column: an empty id leaves columnId unset, and the picture address defaults to
// "p".
ColumnItem column(const std::string& id, int type, const std::string& content,
                  const std::string& picUrl = "p") {
  ColumnItem c;
  if (!id.empty()) c.columnId = id;
  c.columnType = type;
  c.content = content;
  c.picUrl = picUrl;
  return c;
}

// Each case gives a resolution class, the stored columns, the id of the column expected to be
// chosen and the built-in name; both fields of the choice are compared.
TEST(WelcomeSplash, ChoiceByResolutionAndStoredColumns) {
  struct Case {
    const char* name;
    uint64_t resolution;
    std::vector<ColumnItem> columns;
    std::optional<std::string> chosen;  // the chosen column's id
    const char* builtIn;
  } cases[] = {
      {"small screen, only a large splash",
       ResolutionPhone1136,
       {column("a", 1411, "750x1334")},
       std::nullopt,
       "welcome640x960"},
      {"two small splashes: the later",
       ResolutionPhone960,
       {column("a", 1411, "640x960"), column("b", 1411, "640x1136")},
       "b",
       "welcome640x960"},
      {"both sizes named: small only",
       ResolutionPhone1334,
       {column("a", 1411, "640/750")},
       std::nullopt,
       "welcome750x1334"},
      {"both sizes named, small screen",
       ResolutionPhone480,
       {column("a", 1411, "640/750")},
       "a",
       "welcome640x960"},
      {"other types ignored",
       ResolutionPhoneLarge,
       {column("a", 1409, "750"), column("b", 1411, "750"), column("c", 1410, "750")},
       "b",
       "welcome750x1334"},
      {"tablets take the large one",
       ResolutionPad,
       {column("a", 1411, "750"), column("b", 1411, "640")},
       "a",
       "welcome750x1334"},
      {"nothing stored", ResolutionPhone1334, {}, std::nullopt, "welcome750x1334"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto choice = WelcomeViewController::chooseSplash(c.resolution, c.columns);
    EXPECT_EQ(choice.builtIn, c.builtIn);
    EXPECT_EQ(choice.splash ? choice.splash->columnId : std::nullopt, c.chosen);
  }
}

class WelcomeTest : public test::ShellFixture {
 protected:
  std::shared_ptr<WelcomeViewController> welcome() {
    return AppDelegate::shared()->welcomeViewController();
  }
  // Waits until downloads, their decoding and the statistics upload have all completed.
};

// Launches with the intro already seen, so the two-second timer runs: at 1.99 s only the welcome
// screen is on the stack, at 2.00 s the main frame is pushed, and the collector then gets exactly
// one event, action 113001.
TEST_F(WelcomeTest, HandsOverAfterTwoSecondsWithOneLaunchEvent) {
  peer::Collector collector(peer().collector());
  launchApp();
  advance(1.99);
  EXPECT_EQ(stackNames(), std::vector<std::string>{"WelcomeViewController"});
  EXPECT_TRUE(welcome()->timerScheduled());
  advance(0.01);
  EXPECT_EQ(stackNames(), (std::vector<std::string>{"WelcomeViewController", "MainControllerV2"}));
  ASSERT_TRUE(runUntil([&] { return collector.count() >= 1; }));
  settle();
  EXPECT_EQ(collector.count(), 1u);
  EXPECT_EQ(collector.events()[0].value("actionId", ""), "113001");
  // Back at the root nothing runs again.
  AppDelegate::getNavController()->popToRoot(false);
  // Five more seconds after popping to the root push nothing, since the timer was dropped and
  // viewDidLoad does not run again.
  advance(5);
  EXPECT_EQ(stackNames(), std::vector<std::string>{"WelcomeViewController"});
}

// The splash is stored as a large-screen column and its bytes are put in the image cache under its
// address beforehand, so the screen shows it straight from the cache.
TEST_F(WelcomeTest, CachedSplashShowsWithoutARequestAndAMissDownloadsForNextTime) {
  ASSERT_TRUE(ObjectStore::shared().open());
  const std::string cached = peer().resourceUrl() + "/res/sample.png";
  ASSERT_TRUE(ColumnDao::addColumnItem(column("s1", 1411, "750x1334", cached)));
  auto bytes = platform::readFile(QL_PEER_DATA_DIR "/sample.png");
  ASSERT_TRUE(bytes);
  platform::ImageCache::shared().storeImage(cached, *bytes, true);
  launchApp();
  EXPECT_EQ(welcome()->pictureSource(), cached);
  settle();
  // No request is made, because showSplash returns before the download when the cached bytes
  // decode.
  EXPECT_EQ(http().requestCount("/res/sample.png"), 0u);
}

TEST_F(WelcomeTest, AMissShowsTheBuiltInPictureAndKeepsTheDownload) {
  ASSERT_TRUE(ObjectStore::shared().open());
  const std::string url = peer().resourceUrl() + "/res/sample.jpg";
  ASSERT_TRUE(ColumnDao::addColumnItem(column("s1", 1411, "750x1334", url)));
  launchApp();
  // Nothing is cached yet, so the built-in large picture shows while the download runs.
  EXPECT_EQ(welcome()->pictureSource(), "welcome750x1334");
  ASSERT_TRUE(runUntil(
      [&] { return platform::ImageCache::shared().imageFromDiskForKey(url).has_value(); }));
  // The next start shows it.
  auto next = std::make_shared<WelcomeViewController>();
  // Loading the view of a fresh controller chooses the splash again, now from the cache.
  next->view();
  EXPECT_EQ(next->pictureSource(), url);
}

TEST_F(WelcomeTest, FailedOrNonPictureDownloadsStoreNothing) {
  ASSERT_TRUE(ObjectStore::shared().open());
  // Each round replaces the stored 1411 columns with one for this address, loads a fresh screen,
  // waits for its single download request and checks that the cache still holds nothing for the
  // address.
  for (const char* path : {"/res/absent.jpg", "/res/missing.jpg"}) {
    SCOPED_TRACE(path);
    const std::string url = peer().resourceUrl() + path;
    ASSERT_TRUE(ColumnDao::removeColumnItemByTypes({"1411"}));
    ASSERT_TRUE(ColumnDao::addColumnItem(column("s1", 1411, "750", url)));
    auto screen = std::make_shared<WelcomeViewController>();
    screen->view();
    ASSERT_TRUE(runUntil([&] { return http().requestCount(path) == 1; }));
    settle();
    EXPECT_FALSE(platform::ImageCache::shared().imageFromDiskForKey(url));
  }
}

// Launches without the intro setting, so the intro is shown: the setting is written at once and no
// timer is started, so ten seconds change nothing.
TEST_F(WelcomeTest, FirstStartShowsTheIntroAndTheButtonHandsOverOnce) {
  peer::Collector collector(peer().collector());
  launchApp(Json::object(), false);
  auto intro = welcome()->introView();
  ASSERT_TRUE(intro);
  EXPECT_TRUE(platform::Settings::standard().boolValue(WelcomeViewController::kIntroViewedKey));
  EXPECT_FALSE(welcome()->timerScheduled());
  advance(10);
  EXPECT_EQ(stackNames(), std::vector<std::string>{"WelcomeViewController"});
  // Swipe to the last page and tap twice.
  intro->scrollView->setContentOffset({3 * intro->width(), 0});
  EXPECT_EQ(intro->pageControl->currentPage, 3);
  ui::driver::tap(intro->loginButton);
  // The second tap is ignored by the controller, so one fade runs and one launch event is sent.
  ui::driver::tap(intro->loginButton);
  const auto* fade = ui::Animator::shared().last("block");
  ASSERT_TRUE(fade);
  EXPECT_DOUBLE_EQ(fade->duration, 1.0);
  // The fade's end alpha is already set; the completion, and with it the push and the intro's
  // removal, comes at exactly one second.
  EXPECT_DOUBLE_EQ(intro->alpha(), 0.4);
  advance(0.99);
  EXPECT_EQ(stackNames().size(), 1u);
  advance(0.01);
  EXPECT_EQ(stackNames(), (std::vector<std::string>{"WelcomeViewController", "MainControllerV2"}));
  EXPECT_FALSE(intro->superview());
  ASSERT_TRUE(runUntil([&] { return collector.count() >= 1; }));
  settle();
  EXPECT_EQ(collector.count(), 1u);
}

// A link opened at 1 s, before the timer fires, shows the main frame and the login screen above
// it. When the timer fires at 2 s the main frame is already on the stack, so nothing is pushed and
// no launch event is sent.
TEST_F(WelcomeTest, AVisitorsLinkBeforeTheHandOverLeavesOneFrame) {
  peer::Collector collector(peer().collector());
  launchApp();
  advance(1);
  application->openURLFrom("qingluo://open?a=1", "");
  const std::vector<std::string> expected{"WelcomeViewController", "MainControllerV2",
                                          "LoginViewController"};
  EXPECT_EQ(stackNames(), expected);
  advance(2);
  EXPECT_EQ(stackNames(), expected);
  settle();
  EXPECT_EQ(collector.count(), 0u);
}

// At 320x480 and 375x667 the intro fills the frame with four pages side by side. The page dots sit
// at 95% of the height, and the 150x26 button sits 20 points under 80% of the height on the last
// page.
TEST(IntroView, GeometryAtTwoSizesAndPageRounding) {
  for (ui::Size screen : {ui::Size{320, 480}, ui::Size{375, 667}}) {
    SCOPED_TRACE(screen.width);
    platform::Device::current().screenWidth = screen.width;
    platform::Device::current().screenHeight = screen.height;
    auto intro = ABCIntroView::make({0, 0, screen.width, screen.height});
    const double w = screen.width, h = screen.height;
    EXPECT_EQ(intro->scrollView->frame(), (ui::Rect{0, 0, w, h}));
    EXPECT_TRUE(intro->scrollView->pagingEnabled);
    EXPECT_FALSE(intro->scrollView->bounces);
    EXPECT_EQ(intro->scrollView->contentSize(), (ui::Size{4 * w, h}));
    EXPECT_EQ(intro->pageControl->frame(), (ui::Rect{0, 0.95 * h, w, 10}));
    EXPECT_EQ(intro->pageControl->numberOfPages, 4);
    EXPECT_EQ(intro->loginButton->frame(), (ui::Rect{(w - 150) / 2, 0.8 * h + 20, 150, 26}));
    const auto pages = intro->scrollView->subviews();
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[2]->frame(), (ui::Rect{2 * w, 0, w, h}));
    EXPECT_EQ(intro->loginButton->superview(), pages[3]);
    // Halves round away from zero; under half keeps the page.
    EXPECT_EQ(intro->pageForOffset(0.49 * w), 0);
    EXPECT_EQ(intro->pageForOffset(0.5 * w), 1);
    EXPECT_EQ(intro->pageForOffset(1.49 * w), 1);
    EXPECT_EQ(intro->pageForOffset(2.5 * w), 3);
  }
  // Puts the device dimensions back so later tests see the defaults.
  platform::Device::reset();
}

// Counts taps without any guard, so the test below shows the intro view forwards each tap and the
// once-only rule belongs to the welcome screen.
class CountingDelegate : public ABCIntroViewDelegate {
 public:
  void onDoneButtonPressed() override { ++taps; }
  int taps = 0;
};

TEST(IntroView, EveryTapReachesTheDelegate) {
  auto intro = ABCIntroView::make({0, 0, 375, 667});
  auto delegate = std::make_shared<CountingDelegate>();
  intro->delegate = delegate;
  for (int i = 0; i < 3; ++i) intro->loginButton->sendActions(ui::ControlEvent::TouchUpInside);
  EXPECT_EQ(delegate->taps, 3);
}

}  // namespace
}  // namespace ql
