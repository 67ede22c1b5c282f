/*
 * Drives MoviePlayView in a key window with a test driver, a simulated clock and a local HTTP/TLS
 * peer. It covers full-screen playback of a 2-second film, remote films over http and https,
 * sources that never play, the registry, and the download cache. SetUp records the stop and
 * hide-keyboard notices, and bubble() logs every selection call, so the tests compare ordered
 * lists.
 */
#include "media/MoviePlayView.h"

#include <filesystem>

#include "foundation/FileUtil.h"
#include "foundation/NetworkState.h"
#include "foundation/SecurityUtils.h"
#include "media/RNMoviePlayViewMng.h"
#include "media/VideoTestSupport.h"
#include "platform/http/HttpTransport.h"
#include "platform/media/AudioSession.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/Hud.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "testing/PeerFixture.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/TestCertificate.h"
#include "testpeer/VideoRoutes.h"

namespace ql {
namespace {

namespace fs = std::filesystem;

class MoviePlayViewTest : public test::PeerFixture {
 protected:
  void SetUp() override {
    PeerFixture::SetUp();
    NetworkState::setNetworkEnabled(true);
    window = ui::Window::make();
    window->setRootViewController(std::make_shared<ui::ViewController>());
    // beginFullScrean attaches to the key window, so there must be one.
    window->makeKeyAndVisible();
    fs::create_directories(FileUtil::documents() / "films");
    film = (FileUtil::documents() / "films" / "a.mp4").string();
    ASSERT_TRUE(test::makeFilm(film, 2.0));
    for (const char* name :
         {MoviePlayView::kStopPlayNotification, MoviePlayView::kHideKeyboardNotification})
      observers.push_back(platform::NotificationCenter::defaultCenter().addObserver(
          name, [this](const platform::Notification& n) { notices.push_back(n.name); }));
  }
  // The 120x90 frame puts the replay button's centre at (60,45).
  std::shared_ptr<MoviePlayView> bubble(const std::string& path, double y = 100) {
    auto v = MoviePlayView::make({20, y, 120, 90});
    v->setMoviePath(path);
    v->setBgImage(ui::Image::withColor(ui::Color::gray(), {120, 90}));
    v->show();
    v->setSelectionBlock([this](bool full) { selections.push_back(full); });
    window->rootViewController()->view()->addSubview(v);
    return v;
  }
  // Toast texts are read back from the HUD records' detail field.
  std::vector<std::string> toasts() {
    std::vector<std::string> out;
    for (const auto& r : ui::Hud::records()) out.push_back(r.detail);
    return out;
  }

  std::shared_ptr<ui::Window> window;
  std::string film;
  std::vector<platform::ObserverToken> observers;
  std::vector<std::string> notices;
  std::vector<bool> selections;
};

TEST_F(MoviePlayViewTest, PlaysFullScreenForTheFilmsLengthAndReturnsToTheBubble) {
  auto v = bubble(film);
  EXPECT_EQ(platform::AudioSession::shared().category(), platform::AudioCategory::Playback);
  // The UUID sequence is expected to be 32 characters long.
  EXPECT_EQ(v->getSequence().size(), 32u);
  EXPECT_EQ(v->playBtn->frame().size, (ui::Size{45, 45}));
  EXPECT_EQ(v->playBtn->center(), (ui::Point{60, 45}));
  EXPECT_EQ(v->bgview()->superview(), v->contentView);
  ASSERT_TRUE(ui::driver::tap(v->playBtn));

  EXPECT_EQ(notices, (std::vector<std::string>{"stopPlay", "hideKobard"}));
  EXPECT_EQ(selections, std::vector<bool>{false});
  EXPECT_TRUE(v->isFullScreen());
  EXPECT_TRUE(v->isPlaying());
  EXPECT_EQ(v->fullScreanView->superview(), std::static_pointer_cast<ui::View>(window));
  EXPECT_EQ(v->fullScreanView->frame(), (ui::Rect{0, 0, 375, 667}));
  // 0.75 x 375 = 281.25 tall, centred at y = 192.875.
  EXPECT_EQ(v->fullScreanCoverView->frame(), (ui::Rect{0, (667 - 281.25) / 2, 375, 281.25}));
  EXPECT_TRUE(ui::StatusBar::shared().isHidden());
  EXPECT_TRUE(v->playBtn->isHidden());
  ASSERT_TRUE(v->player);
  EXPECT_EQ(v->player->volume(), 1.0);
  EXPECT_EQ(v->playerLayer->superview(), v->fullScreanCoverView);
  EXPECT_EQ(v->playerLayer->frame(), v->fullScreanCoverView->bounds());
  EXPECT_EQ(v->playerLayer->videoGravity, platform::PlayerLayer::kVideoGravityResize);
  EXPECT_TRUE(platform::AudioSession::shared().isActive());

  // The film lasts 2.0 s: it is still playing at 1.9 s and has ended by 2.1 s.
  advance(1.9);
  EXPECT_TRUE(v->isPlaying());
  advance(0.2);
  EXPECT_FALSE(v->isPlaying());
  EXPECT_FALSE(v->isFullScreen());
  EXPECT_FALSE(v->playBtn->isHidden());
  EXPECT_TRUE(v->fullScreanView->isHidden());
  // Quitting hides the full-screen view but leaves it attached.
  EXPECT_EQ(v->fullScreanView->superview(), std::static_pointer_cast<ui::View>(window));
  EXPECT_FALSE(ui::StatusBar::shared().isHidden());
  EXPECT_FALSE(v->player);
  EXPECT_FALSE(v->playerLayer);
  EXPECT_EQ(v->currentLayerView, v->contentView);
  EXPECT_EQ(selections, (std::vector<bool>{false, true}));

  // Again: the same full-screen view, one registry entry, and a tap ends it early.
  auto full = v->fullScreanView;
  ASSERT_TRUE(ui::driver::tap(v->playBtn));
  // A replay reuses the full-screen view and does not add a second registry entry.
  EXPECT_EQ(v->fullScreanView, full);
  EXPECT_EQ(RNMoviePlayViewMng::sharedInstance().registeredCount(), 1u);
  advance(0.5);
  // An early tap produces the same false/true pair as a natural end.
  ASSERT_TRUE(ui::driver::tap(v->fullScreanView));
  EXPECT_FALSE(v->isPlaying());
  EXPECT_FALSE(v->playBtn->isHidden());
  EXPECT_EQ(selections, (std::vector<bool>{false, true, false, true}));
  advance(5);
  EXPECT_EQ(selections.size(), 4u) << "the stopped player never ends again";
}

TEST_F(MoviePlayViewTest, RemoteFilmsPlayOverHttpAndHttpsAndUnreadableOnesNeverEnd) {
  auto cert = peer::TestCertificate::generate();
  // The generated certificate is both the server's identity and the client's CA bundle, so the
  // https address validates.
  cert.writeTo(sandboxRoot() / "tls");
  http().startTls(peer::TestCertificate::certFile(sandboxRoot() / "tls").string(),
                  peer::TestCertificate::keyFile(sandboxRoot() / "tls").string());
  platform::HttpTransport::shared().setCaBundle(
      peer::TestCertificate::certFile(sandboxRoot() / "tls").string());
  for (const std::string& url : {http().baseUrl() + peer::kFilmPath,
                                 http().tlsBaseUrl() + peer::kFilmMovPath + "?token=t1"}) {
    SCOPED_TRACE(url);
    auto v = bubble(url);
    ASSERT_TRUE(ui::driver::tap(v->playBtn));
    ASSERT_TRUE(runUntil([&] {
      return v->player && v->player->status() != platform::VideoPlayer::Status::Unknown;
    }));
    EXPECT_EQ(v->player->status(), platform::VideoPlayer::Status::ReadyToPlay);
    EXPECT_DOUBLE_EQ(v->player->duration(), peer::kFilmSeconds);
    // 0.01 s past the duration, to cross the end.
    advance(peer::kFilmSeconds + 0.01);
    EXPECT_FALSE(v->isFullScreen());
    EXPECT_FALSE(v->playBtn->isHidden());
  }

  // 2000 bytes of 'x' cannot be decoded. Neither it nor the missing address ever sends an end
  // notice, so only a tap leaves full screen.
  test::writeBytes(FileUtil::documents() / "films" / "junk.mp4", std::string(2000, 'x'));
  for (const std::string& path : {(FileUtil::documents() / "films" / "junk.mp4").string(),
                                  http().baseUrl() + "/res/video/none-such.mp4"}) {
    auto v = bubble(path);
    ASSERT_TRUE(ui::driver::tap(v->playBtn));
    ASSERT_TRUE(runUntil([&] {
      return v->player && v->player->status() != platform::VideoPlayer::Status::Unknown;
    }));
    advance(100);
    EXPECT_TRUE(v->isFullScreen()) << path;
    ASSERT_TRUE(ui::driver::tap(v->fullScreanView));
    EXPECT_FALSE(v->isFullScreen());
  }
}

// Without a path, initPlayer only logs, so full screen shows with no player.
TEST_F(MoviePlayViewTest, NoPathShowsFullScreenUntilTappedAway) {
  auto v = MoviePlayView::make({0, 0, 100, 100});
  window->rootViewController()->view()->addSubview(v);
  v->show();
  ASSERT_TRUE(ui::driver::tap(v->playBtn));
  EXPECT_TRUE(v->isFullScreen());
  EXPECT_FALSE(v->player);
  ASSERT_TRUE(ui::driver::tap(v->fullScreanView));
  EXPECT_FALSE(v->isFullScreen());
}

TEST_F(MoviePlayViewTest, RegistryCountsActiveViewsAndStopsThemAll) {
  auto& registry = RNMoviePlayViewMng::sharedInstance();
  auto a = bubble(film), b = bubble(film, 300);
  ASSERT_TRUE(ui::driver::tap(a->playBtn));
  // destoryPlayer(view, show) keeps a's entry, so it is still counted.
  registry.destoryPlayer(a, false);  // registered and playing: counted
  EXPECT_EQ(registry.getActivePlayerCount(), 1u);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(a->playBtn->isHidden());
  registry.destoryPlayer(b, true);  // never played: not registered, not counted
  EXPECT_EQ(registry.getActivePlayerCount(), 1u);
  EXPECT_FALSE(b->playBtn->isHidden());
  // Only the sequence form drops the count.
  registry.destoryPlayer(a->getSequence());
  EXPECT_EQ(registry.getActivePlayerCount(), 0u);

  // Played without full screen, so the layer goes into the bubble.
  a->quitFullScrean();
  a->playMovie();
  b->playMovie();
  EXPECT_EQ(registry.registeredCount(), 2u);
  registry.destoryPlayer(b, false);
  EXPECT_EQ(registry.getActivePlayerCount(), 1u);
  // Empties the registry and stops both views, showing their buttons.
  registry.removeAllPlayer();
  EXPECT_EQ(registry.registeredCount(), 0u);
  EXPECT_EQ(registry.getActivePlayerCount(), 0u);
  for (auto& v : {a, b}) {
    EXPECT_FALSE(v->isPlaying());
    EXPECT_FALSE(v->player);
    EXPECT_FALSE(v->playBtn->isHidden());
  }
}

TEST_F(MoviePlayViewTest, DownloadCachesUnderTheHashedNameAndReportsFailures) {
  const std::string url = http().baseUrl() + peer::kFilmPath;
  auto v = bubble(url);
  std::vector<std::string> got;
  auto keep = [&](const std::string& p) { got.push_back(p); };
  v->downLoadMovie(keep);
  ASSERT_TRUE(runUntil([&] { return !got.empty(); }));
  const auto expected =
      FileUtil::documents() / "upload" / (SecurityUtils::md5HexDigest(url) + ".mp4");
  EXPECT_EQ(got[0], expected.string());
  EXPECT_EQ(test::readBytes(expected), peer::DemoSchool::dataFile("clip.mp4"));
  v->downLoadMovie(keep);
  // No runUntil is needed: the cache hit answers within the call.
  ASSERT_EQ(got.size(), 2u) << "the cached file answers at once";
  EXPECT_EQ(got[1], expected.string());
  // The second call made no request.
  EXPECT_EQ(http().requestCount(peer::kFilmPath), 1u);

  auto mov = bubble(http().baseUrl() + peer::kFilmMovPath);
  mov->downLoadMovie(keep);
  ASSERT_TRUE(runUntil([&] { return got.size() == 3; }));
  EXPECT_EQ(fs::path(got[2]).extension(), ".mov");

  // The 404 and gone addresses fail during download; the local film is refused before any request.
  struct Case {
    std::string path, toast;
  } cases[] = {
      {http().baseUrl() + "/res/video/none-such.mp4", "视频文件下载失败"},
      {http().baseUrl() + peer::kFilmGonePath, "视频文件下载失败"},
      {film, "视频文件不存在"},
  };
  for (const auto& c : cases) {
    auto w = bubble(c.path);
    size_t before = ui::Hud::records().size();
    w->downLoadMovie(keep);
    ASSERT_TRUE(runUntil([&] { return ui::Hud::records().size() > before; })) << c.path;
    EXPECT_EQ(toasts().back(), c.toast);
    EXPECT_EQ(ui::Hud::records().back().on.lock(), std::static_pointer_cast<ui::View>(w));
    EXPECT_FALSE(w->playBtn->isHidden());
    // The indicator is either stopped or was never created; the local case never creates one.
    EXPECT_FALSE(w->indicatorView && w->indicatorView->isAnimating());
    EXPECT_FALSE(fs::exists(MoviePlayView::cachePathFor(c.path)));
  }
  // Failures never call the completion.
  EXPECT_EQ(got.size(), 3u);
}

}  // namespace
}  // namespace ql
