/*
 * Drives the short-video camera end to end on a fake clock. Each test opens it from a view
 * controller in a visible window, with the logged-in user "u1" and a tone as the sound source. It
 * then moves the clock with at(), taps the buttons or posts the finish notice. Finally it checks
 * what the album or chat receiver got, what is left under the documents folder, and what ffprobe
 * and ffmpeg read from the film. Recording starts 0.5 s after the screen opens and stops by itself
 * at 10.5 s.
 */
#include "media/VideoCamera.h"

#include <filesystem>
#include <regex>

#include "foundation/FileUtil.h"
#include "media/VideoCameraLayout.h"
#include "media/VideoTestSupport.h"
#include "platform/media/CameraPreviewView.h"
#include "platform/media/CameraSource.h"
#include "platform/media/MovieWriter.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Hud.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "store/LoginedUser.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

namespace fs = std::filesystem;

// Keeps the album receiver's calls as strings in arrival order, so one comparison checks both
// their content and their order.
struct AlbumLog : VideoAlbumReceiver {
  void setIsRecordingSuccess(bool s) override { calls.push_back(s ? "YES" : "NO"); }
  void setPics4Video(const std::string& p) override { calls.push_back("pics " + p); }
  std::vector<std::string> calls;
};

// Keeps every (relative, absolute) pair handed over, so a test can count hand-overs as well as
// read them.
struct ChatLog : VideoChatReceiver {
  void sendVideoMsgData(const std::string& rel, const std::string& abs) override {
    sent.push_back({rel, abs});
  }
  std::vector<std::pair<std::string, std::string>> sent;
};

class VideoCameraTest : public test::Fixture {
 protected:
  // The user id "u1" becomes the first folder of every film path, and the opener sits in a key,
  // visible window so that presenting and dismissing happen on screen.
  void SetUp() override {
    Fixture::SetUp();
    auto user = std::make_shared<LoginedUser>();
    user->accountId = "acc1";
    user->userId = "u1";
    LoginedUser::setLoginedUser(user);
    platform::CameraSource::setSoundSource(platform::PcmSource::tone(440, 0.3));
    opener = std::make_shared<ui::ViewController>();
    window = ui::Window::make();
    window->setRootViewController(opener);
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    camera.reset();
    platform::CameraSource::setSoundSource(nullptr);
    Fixture::TearDown();
  }
  void openForAlbum() { camera = VideoCamera::presentFrom(opener, album); }
  void openForChat() { camera = VideoCamera::presentFrom(opener, chat); }
  // Moves the clock to `t` seconds after the screen opened (a hair past it, so that sums of
  // binary fractions never stop a nanosecond short of a timer).
  void at(double t) {
    // Advances by the gap to the last target, so at(0.49) and then at(0.5) move 0.4900001 s and
    // then 0.01 s; clock keeps the exact target, so the 1e-7 never piles up.
    advance(t - clock + 1e-7);
    clock = t;
  }
  bool closedOnScreen() {
    // Lets the dismissal finish and counts its time into clock, so a later at() still measures
    // from the opening.
    advance(ui::kTransitionSeconds);
    clock += ui::kTransitionSeconds;
    return camera->isClosed() && !opener->presentedViewController();
  }
  fs::path folder() { return FileUtil::documents() / camera->dir(); }
  bool waitUntil(const std::function<bool()>& p) { return runUntil(p, std::chrono::seconds(60)); }

  std::shared_ptr<ui::ViewController> opener;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<VideoCamera> camera;
  std::shared_ptr<AlbumLog> album = std::make_shared<AlbumLog>();
  std::shared_ptr<ChatLog> chat = std::make_shared<ChatLog>();
  double clock = 0;
};

TEST_F(VideoCameraTest, AlbumRecordingRunsTenSecondsAndHandsOverAFilmAnyPlayerReads) {
  openForAlbum();
  // The camera's view is its live preview, fed 480 x 640 frames.
  ASSERT_EQ(camera->view(), std::static_pointer_cast<ui::View>(camera->previewView()));
  EXPECT_EQ(camera->videoCamera()->frameWidth(), 480);
  EXPECT_EQ(camera->videoCamera()->frameHeight(), 640);
  std::smatch m;
  // The path is the user id, "upload", a 32-hex-digit folder and a 32-hex-digit file name.
  ASSERT_TRUE(std::regex_match(camera->filePath(), m,
                               std::regex("u1/upload/([0-9a-f]{32})/([0-9a-f]{32})\\.mp4")));
  EXPECT_EQ(camera->outputPath(), (FileUtil::documents() / camera->filePath()).string());
  EXPECT_TRUE(fs::is_directory(folder()));

  at(0.49);
  EXPECT_FALSE(fs::exists(camera->outputPath())) << "no film before 0.5 s";
  EXPECT_GT(camera->previewView()->framesShown(), 10u);
  // Before the start the preview already draws, showing the top 480 x 480 square of each frame.
  EXPECT_EQ(camera->previewView()->lastRegion(), (platform::PixelRect{0, 0, 480, 480}));
  at(0.5);
  EXPECT_TRUE(camera->movieWriter()->isRecording());
  at(10.49);
  EXPECT_TRUE(album->calls.empty());
  at(10.5);
  ASSERT_TRUE(waitUntil([&] { return !album->calls.empty(); }));
  // The writer's queue never held more than its limit and dropped no frame.
  EXPECT_LE(camera->movieWriter()->largestBacklog(), platform::MovieWriter::kQueueFrames);
  EXPECT_EQ(camera->movieWriter()->framesDropped(), 0u);
  // Album paths begin with "/": for "u1/upload/X/Y.mp4" the cover is "/u1/upload/X/Y.jpg", sent
  // after "YES".
  const std::string rel = "/" + camera->filePath();
  const std::string cover = rel.substr(0, rel.size() - 4) + ".jpg";
  EXPECT_EQ(album->calls, (std::vector<std::string>{"YES", "pics " + cover + "," + rel}));
  EXPECT_TRUE(closedOnScreen());

  // What an independent reader sees.
  const fs::path film = camera->outputPath();
  auto probe = test::ffprobe(film);
  auto video = test::streamOf(probe, "video"), audio = test::streamOf(probe, "audio");
  EXPECT_NE(probe["format"].value("format_name", "").find("mp4"), std::string::npos);
  EXPECT_EQ(video.value("codec_name", ""), "h264");
  EXPECT_EQ(video.value("profile", ""), "Main");
  EXPECT_EQ(video.value("level", 0), 30);
  EXPECT_EQ(video.value("width", 0), 640);
  // The stored film is 640 x 480 although the camera frames are 480 x 640.
  EXPECT_EQ(video.value("height", 0), 480);
  EXPECT_EQ(video.value("avg_frame_rate", ""), "30/1");
  EXPECT_EQ(video.value("has_b_frames", -1), 0);
  EXPECT_EQ(audio.value("codec_name", ""), "aac");
  EXPECT_EQ(audio.value("profile", ""), "LC");
  EXPECT_EQ(test::number(audio, "sample_rate"), 8000);
  EXPECT_EQ(audio.value("channels", 0), 2);
  EXPECT_EQ(audio.value("channel_layout", ""), "stereo");
  // Each track lasts ten seconds within one video frame (1/30 s) or one AAC frame of 1024 samples
  // at 8000 Hz (0.128 s).
  EXPECT_NEAR(test::number(video, "duration"), 10.0, 1.0 / 30 + 1e-6);
  EXPECT_NEAR(test::number(audio, "duration"), 10.0, 1024.0 / 8000 + 1e-6);
  auto trace = test::run("sh -c \"ffmpeg -nostdin -v verbose -i " + test::shellQuoted(film) +
                         " -c:v copy -bsf:v trace_headers -an -f null - 2>&1\"");
  // trace_headers prints the H.264 headers: the checks require CABAC entropy coding and no
  // reordered frames.
  EXPECT_NE(trace.find("entropy_coding_mode_flag"), std::string::npos);
  EXPECT_TRUE(std::regex_search(trace, std::regex("entropy_coding_mode_flag\\s+[01]+ = 1")));
  EXPECT_FALSE(std::regex_search(trace, std::regex("max_num_reorder_frames\\s+[01]+ = [1-9]")));

  // The cover is ffmpeg's own first frame.
  auto coverFile = FileUtil::documents().string() + cover;
  auto jpeg = ui::Image::decode(test::readBytes(coverFile));
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg.image->pixelWidth(), 640);
  EXPECT_EQ(jpeg.image->pixelHeight(), 480);
  auto png = folder() / "first.png";
  ASSERT_TRUE(test::ffmpegMake("-i " + test::shellQuoted(film) + " -frames:v 1", png));
  auto theirs = ui::Image::decode(test::readBytes(png));
  ASSERT_TRUE(theirs);
  // The cover differs from ffmpeg's first frame by under 4 levels per channel on average.
  EXPECT_LT(test::pictureDifference(*jpeg.image, *theirs.image), 4.0);
}

// The label reads 11 minus the whole seconds passed, capped at 10: 10 at 0.99 s and at 1 s, 8 at
// 3.5 s, 4 at 7 s.
TEST_F(VideoCameraTest, CountdownShowsTenTwiceThenOneLessEachSecondUntilTheStop) {
  openForChat();
  struct Step {
    double t;
    std::string text;
  } steps[] = {{0, "剩余：10 秒"},  {0.99, "剩余：10 秒"}, {1, "剩余：10 秒"}, {2, "剩余：9 秒"},
               {3.5, "剩余：8 秒"}, {7, "剩余：4 秒"},     {10, "剩余：1 秒"}};
  for (const auto& s : steps) {
    at(s.t);
    EXPECT_EQ(camera->timeLabel()->text, s.text) << s.t;
    EXPECT_TRUE(camera->countdownTimer()) << s.t;
  }
  at(10.5);
  EXPECT_FALSE(camera->countdownTimer()) << "the stop drops the timer";
  // The title turns to 发送 only once the film is ready, so the test waits for it.
  ASSERT_TRUE(waitUntil([&] { return camera->okBth()->currentTitle() == "发送"; }));
  at(12);
  EXPECT_TRUE(camera->timeLabel()->isHidden());
  EXPECT_EQ(camera->seconds(), 0);
}

TEST_F(VideoCameraTest, ChatRecordingWaitsForSendAndHandsOverBothPathsOnce) {
  openForChat();
  auto bar = camera->operatorView();
  ASSERT_EQ(bar->subviews().size(), 3u);
  EXPECT_EQ(bar->frame(), (ui::Rect{0, 30, ui::Screen::bounds().width(), 20}));
  EXPECT_EQ(bar->subviews()[1], std::static_pointer_cast<ui::View>(camera->timeLabel()));
  EXPECT_EQ(camera->okBth()->frame(), (ui::Rect{ui::Screen::bounds().width() - 60, 0, 50, 20}));
  EXPECT_EQ(camera->okBth()->currentTitle(), "完成");
  at(10.5);
  ASSERT_TRUE(waitUntil([&] { return camera->okBth()->currentTitle() == "发送"; }));
  EXPECT_EQ(camera->okBth()->title(ui::ControlState::Highlighted), "发送");
  EXPECT_TRUE(camera->timeLabel()->isHidden());
  EXPECT_FALSE(camera->isClosed());
  EXPECT_TRUE(chat->sent.empty());
  // Unlike album mode, chat mode neither closes nor hands over at the stop.
  at(20);
  EXPECT_FALSE(camera->isClosed()) << "chat mode waits for the user";

  ui::driver::tap(camera->okBth());
  ASSERT_EQ(chat->sent.size(), 1u);
  // Chat gets the path without album mode's leading "/", and no cover picture is made.
  EXPECT_EQ(chat->sent[0].first, camera->filePath());
  EXPECT_EQ(chat->sent[0].second, camera->outputPath());
  EXPECT_TRUE(fs::is_regular_file(camera->outputPath()));
  EXPECT_FALSE(fs::exists(fs::path(camera->outputPath()).replace_extension(".jpg")));
  EXPECT_TRUE(closedOnScreen());
  EXPECT_EQ(chat->sent.size(), 1u);
}

TEST_F(VideoCameraTest, CancelDeletesTheFolderAndSendsNothingInBothModes) {
  for (bool albumMode : {true, false}) {
    SCOPED_TRACE(albumMode ? "album" : "chat");
    clock = 0;
    album->calls.clear();
    albumMode ? openForAlbum() : openForChat();
    at(4);
    auto dir = folder();
    ASSERT_TRUE(fs::exists(camera->outputPath()));
    ui::driver::tap(camera->layout()->cancelBtn);
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_TRUE(closedOnScreen());
    at(clock + 8);  // past the 10-second stop
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_TRUE(chat->sent.empty());
    if (albumMode) {
      // Album mode hears "NO" twice: once from the cancel and once from the stop that still fires
      // at 10.5 s.
      EXPECT_EQ(album->calls, (std::vector<std::string>{"NO", "NO"}));
    }
    camera.reset();
  }
}

TEST_F(VideoCameraTest, CancelBeforeTheStartLeavesNoFilmAndNoFolder) {
  openForAlbum();
  // At 0.2 s recording has not begun: the writer never starts and the later stop adds no second
  // "NO".
  at(0.2);
  auto dir = folder();
  ui::driver::tap(camera->layout()->cancelBtn);
  at(11);
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_FALSE(camera->movieWriter()->isRecording());
  EXPECT_EQ(album->calls, std::vector<std::string>{"NO"});
  EXPECT_FALSE(
      fs::exists(FileUtil::documents() / "u1/upload" / fs::path(camera->dir()).filename()));
}

TEST_F(VideoCameraTest, EarlyFinishHandsOverTheShortFilmAndTheLateStopSaysNo) {
  openForAlbum();
  at(3);
  // Finishing at 3 s gives about 2.5 s of film, as recording began at 0.5 s.
  ui::driver::tap(camera->okBth());
  ASSERT_TRUE(waitUntil([&] { return album->calls.size() == 2; }));
  EXPECT_EQ(album->calls[0], "YES");
  EXPECT_TRUE(closedOnScreen());
  auto probe = test::ffprobe(camera->outputPath());
  EXPECT_NEAR(test::number(probe["format"], "duration"), 2.5, 0.15);
  at(10.49);
  EXPECT_EQ(album->calls.size(), 2u);
  at(10.5);
  ASSERT_EQ(album->calls.size(), 3u);
  EXPECT_EQ(album->calls[2], "NO");
  EXPECT_TRUE(fs::is_regular_file(camera->outputPath())) << "the late stop keeps the film";
}

TEST_F(VideoCameraTest, BackgroundNoticeFinishesAsTheButtonDoes) {
  openForChat();
  at(2);
  // The notice ends the film as the button does: at 2 s it leaves about 1.5 s.
  platform::postNotification(VideoCamera::kFinishRecordVideoNotification);
  ASSERT_TRUE(waitUntil([&] { return camera->okBth()->currentTitle() == "发送"; }));
  EXPECT_NEAR(test::number(test::ffprobe(camera->outputPath())["format"], "duration"), 1.5, 0.15);
  at(11);
  platform::postNotification(VideoCamera::kFinishRecordVideoNotification);
  loop().poll();
  EXPECT_TRUE(fs::is_regular_file(camera->outputPath())) << "a second notice keeps the film";
  ui::driver::tap(camera->okBth());
  EXPECT_EQ(chat->sent.size(), 1u);
}

TEST_F(VideoCameraTest, AFilmThatCannotBeWrittenIsNeverHandedOver) {
  for (bool albumMode : {true, false}) {
    SCOPED_TRACE(albumMode ? "album" : "chat");
    clock = 0;
    album->calls.clear();
    albumMode ? openForAlbum() : openForChat();
    auto dir = folder();
    // A directory at the film's path makes writing fail: the folder is removed, album mode hears
    // one "NO" and chat shows a hud and keeps 完成.
    fs::create_directory(camera->outputPath());  // where the film should go, nothing can write
    at(10.5);
    ASSERT_TRUE(waitUntil([&] { return camera->isClosed(); }));
    EXPECT_TRUE(closedOnScreen());
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_TRUE(chat->sent.empty());
    if (albumMode) {
      EXPECT_EQ(album->calls, std::vector<std::string>{"NO"});
    } else {
      auto huds = ui::Hud::records();
      ASSERT_FALSE(huds.empty());
      EXPECT_EQ(huds.back().detail, "视频录制失败");
      EXPECT_EQ(camera->okBth()->currentTitle(), "完成");
    }
    camera.reset();
  }
}

TEST_F(VideoCameraTest, AUserIdThatCannotNameAFolderRecordsNothing) {
  // A user id with "../" makes the camera close at once, report "NO" once and create no "u1"
  // folder.
  LoginedUser::getLoginedUser()->userId = "../u1";
  openForAlbum();
  EXPECT_TRUE(closedOnScreen());
  EXPECT_EQ(album->calls, std::vector<std::string>{"NO"});
  EXPECT_FALSE(fs::exists(FileUtil::documents() / "u1"));
  at(11);
  EXPECT_EQ(album->calls, std::vector<std::string>{"NO"});
}

}  // namespace
}  // namespace ql
