/*
 * Checks the video preview in a real window, with a recording image loader that holds remote
 * thumbnail requests until the test delivers them, and a test peer serving a remote film. Setup
 * puts a one-second film and a 64 x 48 red JPEG under documents/u1, plus a copy of the JPEG
 * outside the documents folder.
 */
#include "media/VideoView.h"

#include <filesystem>

#include "foundation/FileUtil.h"
#include "media/VideoTestSupport.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "testing/PeerFixture.h"
#include "testpeer/VideoRoutes.h"

namespace ql {
namespace {

namespace fs = std::filesystem;

class VideoViewTest : public test::PeerFixture {
 protected:
  void SetUp() override {
    PeerFixture::SetUp();
    ui::ImageLoader::setShared(loader);
    window = ui::Window::make();
    window->setRootViewController(std::make_shared<ui::ViewController>());
    window->makeKeyAndVisible();
    fs::create_directories(FileUtil::documents() / "u1");
    film = (FileUtil::documents() / "u1" / "a.mp4").string();
    ASSERT_TRUE(test::makeFilm(film, 1.0));
    auto jpeg = ui::Image::withColor(ui::Color::red(), {64, 48})->jpegData(0.9);
    test::writeBytes(FileUtil::documents() / "u1" / "a.jpg", *jpeg);
    test::writeBytes(sandboxRoot() / "outside.jpg", *jpeg);
  }
  std::shared_ptr<VideoView> shown(const std::optional<std::string>& video,
                                   const std::optional<std::string>& thumb) {
    auto v = VideoView::make({10, 80, 200, 150}, video, thumb);
    window->rootViewController()->view()->addSubview(v);
    return v;
  }

  std::shared_ptr<ui::RecordingImageLoader> loader = std::make_shared<ui::RecordingImageLoader>();
  std::shared_ptr<ui::Window> window;
  std::string film;
};

TEST_F(VideoViewTest, EmptyWithoutAFilmOrAThumbnail) {
  // A missing or empty film or thumbnail, in either position.
  for (auto [video, thumb] :
       std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>>{
           {std::nullopt, "/u1/a.jpg"}, {film, std::nullopt}, {"", "/u1/a.jpg"}, {film, ""}}) {
    auto v = shown(video, thumb);
    EXPECT_FALSE(v->cell());
    EXPECT_TRUE(v->subviews().empty());
  }
}

TEST_F(VideoViewTest, DressesTheCellWithALocalOrARemoteThumbnail) {
  auto local = shown(film, "/u1/a.jpg");
  auto cell = local->cell();
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->frame(), local->bounds());
  auto& thumb = *cell->imageView;
  EXPECT_EQ(thumb.contentMode(), ui::ContentMode::AspectFill);
  EXPECT_EQ(thumb.layer().shadow.offset, (ui::Size{0, 0}));
  EXPECT_EQ(thumb.layer().shadow.radius, 1.0);
  EXPECT_EQ(thumb.layer().shadow.opacity, 0.5);
  EXPECT_EQ(thumb.layer().shadow.path, thumb.bounds());
  EXPECT_EQ(thumb.layer().cornerRadius, 2.0);
  ASSERT_TRUE(thumb.image());
  EXPECT_EQ(thumb.image()->pixelWidth(), 64);
  ASSERT_TRUE(cell->item);
  EXPECT_EQ(cell->item->type, platform::GalleryItem::Type::Video);
  EXPECT_EQ(cell->item->url, film);
  EXPECT_EQ(cell->videoURL, film);
  EXPECT_TRUE(cell->isUserInteractionEnabled());
  // A local thumbnail is read from disk and never goes through the loader.
  EXPECT_TRUE(loader->requests.empty());

  // A stored path that leaves the documents folder shows nothing.
  EXPECT_FALSE(shown(film, "../outside.jpg")->cell()->imageView->image());

  // The peer's address and an unreachable one behave alike: only a request is recorded until the
  // test delivers a picture.
  for (const std::string& url : {http().baseUrl() + "/res/video/clip.jpg",
                                 std::string("https://127.0.0.1:9/res/video/clip.jpg")}) {
    auto remote = shown(film, url);
    EXPECT_FALSE(remote->cell()->imageView->image());
    ASSERT_FALSE(loader->requests.empty());
    EXPECT_EQ(loader->requests.back().url, url);
    // deliver reports how many waiting requests it served, here exactly one.
    EXPECT_EQ(loader->deliver(url, ui::Image::withColor(ui::Color::green(), {8, 6})), 1u);
    EXPECT_EQ(remote->cell()->imageView->image()->pixelWidth(), 8);
  }
}

TEST_F(VideoViewTest, ATapPlaysInPlaceAndWaitsWithASpinnerForARemoteFilm) {
  auto v = shown(film, "/u1/a.jpg");
  // A local film is ready at once, so it plays on the tap with the player view on top and no
  // spinner.
  ASSERT_TRUE(ui::driver::tap(v->cell()));
  auto& cell = *v->cell();
  ASSERT_TRUE(cell.moviePlayer);
  EXPECT_TRUE(cell.isPlayingVideo);
  EXPECT_TRUE(cell.moviePlayer->isPlaying());
  EXPECT_EQ(cell.subviews().back(), std::static_pointer_cast<ui::View>(cell.playerView));
  EXPECT_FALSE(v->viewWithTag(VideoView::kSpinnerTag));
  auto player = cell.moviePlayer;
  ASSERT_TRUE(ui::driver::tap(v->cell()));
  EXPECT_EQ(cell.moviePlayer, player) << "a tap while playing does nothing";

  // A film from the peer is not ready at the tap, so the spinner shows until playback begins. The
  // flag is then cleared and the spinner removed.
  auto remote = shown(http().baseUrl() + peer::kFilmPath, "/u1/a.jpg");
  ASSERT_TRUE(ui::driver::tap(remote->cell()));
  auto spinner =
      std::dynamic_pointer_cast<ui::ActivityIndicator>(remote->viewWithTag(VideoView::kSpinnerTag));
  ASSERT_TRUE(spinner);
  EXPECT_TRUE(spinner->isAnimating());
  EXPECT_EQ(spinner->frame(), remote->bounds());
  EXPECT_TRUE(remote->cell()->shouldPlayVideoWhenReady);
  EXPECT_FALSE(remote->cell()->moviePlayer->isPlaying());
  ASSERT_TRUE(runUntil([&] { return remote->cell()->moviePlayer->isPlaying(); }));
  EXPECT_FALSE(remote->cell()->shouldPlayVideoWhenReady);
  EXPECT_FALSE(remote->viewWithTag(VideoView::kSpinnerTag));
}

}  // namespace
}  // namespace ql
