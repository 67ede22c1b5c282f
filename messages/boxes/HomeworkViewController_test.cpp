/*
 * Tests the homework detail screen against a fixture that runs an HTTP peer. The cases cover
 * picture sizes read from picTip, the large-picture URL, where the voice button and picture sit in
 * the scroll view, and picture download, cache and failure. They also cover clip playback with its
 * three-frame button animation, stopping when the screen is left, the toast for a missing clip,
 * and opening from a chat card. Audio output goes to a recording PCM sink so a test can count the
 * samples heard. serveClip encodes a generated WAV to AMR and serves it, and the fixture's
 * advance() moves time so playback and animation can be checked step by step.
 */
#include "messages/boxes/HomeworkViewController.h"

#include <fstream>

#include "media/VoiceConverter.h"
#include "messages/boxes/DetailFixture.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/Pcm.h"
#include "platform/ui/SystemScreens.h"
#include "testpeer/DemoSchool.h"

namespace ql {
namespace {

class HomeworkViewControllerTest : public test::DetailFixture {
 protected:
  void SetUp() override {
    DetailFixture::SetUp();
    // Every test sends the player's output to this sink, so sample counts start from nothing for
    // each test.
    platform::AudioPlayer::setOutputSink(speaker);
  }
  // A homework of the demo school's peer, opened from the parent's hub.
  std::shared_ptr<HomeworkViewController> open(const std::string& voiceUrl,
                                               const std::string& picUrl,
                                               const std::string& picTip = "48,64") {
    auto m = record("h30101-0001", "语文作业", "朗读第三课。");
    m->homeWorkVoiceUrl = voiceUrl;
    // A length of 2 becomes the button title "2''".
    m->homeWorkVoiceLength = 2;
    m->picUrl = picUrl;
    // The default tip "48,64" is narrower than 240, so the picture keeps exactly that size.
    m->picTip = picTip;
    auto screen = std::make_shared<HomeworkViewController>();
    screen->message = m;
    // With a recording opener as parentPage, the screen has an opener and so gets the trash
    // button, unlike the chat-card case at the end.
    screen->parentPage = hub;
    return present(screen);
  }
  // A two-second clip written by our AMR encoder, served by the peer.
  std::string serveClip() {
    auto wav = sandboxRoot() / "tone.wav";
    auto amr = sandboxRoot() / "tone.amr";
    // The WAV header says 8000 Hz, so 16000 samples make two seconds, matching the length 2 and
    // the 16000 samples the sink hears later.
    std::vector<int16_t> samples(16000);
    // A sawtooth of 20 steps of 800 whose peak is 19 × 800 = 15200, well inside int16_t.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i % 20) * 800);
    writeWav(wav, samples);
    EXPECT_EQ(VoiceConverter::wavToAmr(wav.string(), amr.string()), 0);
    std::ifstream f(amr, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    // rfind with position 0 only matches at the start, so this checks that the file begins with
    // the AMR header.
    EXPECT_EQ(bytes.rfind("#!AMR\n", 0), 0u);
    http().serveFile("/res/homework/2016/voice.amr", bytes, "audio/amr");
    // The URL uses backslashes while the peer serves the slash path, so a request only arrives if
    // the player turns them into slashes.
    return http().baseUrl() + "/res\\homework\\2016\\voice.amr";
  }
  static void writeWav(const std::filesystem::path& p, const std::vector<int16_t>& s) {
    // Appends the low n bytes of v, least significant first; for example put(out, 16000, 4)
    // appends 0x80, 0x3E, 0, 0.
    auto put = [](std::string& out, uint32_t v, int n) {
      for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    std::string body = "WAVEfmt ";
    // The fmt chunk: 16 bytes long, format 1 (PCM), one channel, 8000 samples per second and 16000
    // bytes per second (8000 × 2).
    put(body, 16, 4), put(body, 1, 2), put(body, 1, 2), put(body, 8000, 4), put(body, 16000, 4);
    // Block align of 2 bytes and 16 bits per sample, matching the int16_t samples.
    put(body, 2, 2), put(body, 16, 2);
    body += "data";
    // The data size counts bytes, so 16000 samples give 32000.
    put(body, static_cast<uint32_t>(s.size() * 2), 4);
    // The cast to uint16_t keeps the two's-complement bits, so negative samples are written
    // correctly.
    for (int16_t x : s) put(body, static_cast<uint16_t>(x), 2);
    std::string out = "RIFF";
    // The RIFF size counts everything after itself, which is exactly the body starting with
    // "WAVE".
    put(out, static_cast<uint32_t>(body.size()), 4);
    std::ofstream(p, std::ios::binary) << out << body;
  }
  // Tests read the button's animation frame from its background image name; a button with no image
  // gives "".
  static std::string background(const std::shared_ptr<HomeworkViewController>& s) {
    auto image = s->layout()->voiceSoundsBtn->currentBackgroundImage();
    return image ? image->name() : "";
  }

  std::shared_ptr<test::RecordingOpener> hub = makeOpener();
  std::shared_ptr<platform::RecordingPcmSink> speaker =
      std::make_shared<platform::RecordingPcmSink>();
};

// The rule the cases pin down: the tip is "width,height". A width over 240 scales both sides down
// to 240 and the height is cut to an integer, so 480,640 gives 240,320 and 241,100 gives 240,99
// (100 × 240 / 241 ≈ 99.6). A missing, non-positive, non-integer or incomplete field gives 0,0. A
// third field is ignored.
TEST_F(HomeworkViewControllerTest, PictureSizeFromPicTip) {
  struct Case {
    const char* picTip;
    ui::Size size;
  } cases[] = {
      {"480,640", {240, 320}},
      {"200,300", {200, 300}},
      {"241,100", {240, 99}},
      {"240,7", {240, 7}},
      {"", {0, 0}},
      {"300", {0, 0}},
      {"a,b", {0, 0}},
      {"0,50", {0, 0}},
      {"-480,640", {0, 0}},
      {"48,", {0, 0}},
      {"4.5,6", {0, 0}},
      {"48,64,1", {48, 64}},
  };
  // The tip is streamed into the failure message so a failing case can be told apart.
  for (const auto& c : cases)
    EXPECT_EQ(MessageDetailLayout::pictureSize(c.picTip), c.size) << c.picTip;
}

// Backslashes become slashes and every ".jpg" in the URL becomes "_big.jpg", even one inside a
// path segment; a URL without ".jpg" is left alone.
TEST_F(HomeworkViewControllerTest, TheLargePictureReplacesEveryJpg) {
  EXPECT_EQ(HomeworkViewController::bigPictureUrl("http://h/pic\\2016\\a.jpg"),
            "http://h/pic/2016/a_big.jpg");
  EXPECT_EQ(HomeworkViewController::bigPictureUrl("http://h/x.jpg/a.jpg"),
            "http://h/x_big.jpg/a_big.jpg");
  EXPECT_EQ(HomeworkViewController::bigPictureUrl("http://h/a.png"), "http://h/a.png");
}

// Each case opens the screen with or without a clip and picture. It checks the full-screen scroll
// view minus the 64-point bar, the voice button's place and look, the picture's place, and the
// scroll height derived from the content label's bottom edge.
TEST_F(HomeworkViewControllerTest, ClipAndPicturePlacesAndTheScrollHeight) {
  const double W = ui::Screen::bounds().width(), H = ui::Screen::bounds().height();
  const std::string pic = http().baseUrl() + "/res/homework/2016/homework.jpg";
  struct Case {
    const char* voice;
    bool picture;
    const char* picTip;
  } cases[] = {
      {"http://h/v.amr", true, "480,640"},
      {"", true, "480,640"},
      {"http://h/v.amr", false, ""},
      {"  ", false, ""},
      {"", true, "bad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.voice) + "|" + c.picTip);
    // " " stands for no picture: a blank picUrl gives no image view at all.
    auto screen = open(c.voice, c.picture ? pic : " ", c.picTip);
    const auto& v = *screen->layout();
    ASSERT_TRUE(v.scrollView);
    EXPECT_EQ(v.scrollView->frame(), (ui::Rect{0, 0, W, H - 64}));
    EXPECT_TRUE(v.scrollView->pagingEnabled);
    EXPECT_FALSE(v.scrollView->bounces);
    EXPECT_FALSE(v.scrollView->showsVerticalScrollIndicator);
    EXPECT_EQ(v.contentLabel->superview(), v.scrollView);
    EXPECT_EQ(v.kindLabel->text, "类型：家庭作业");
    const double bottom = v.contentLabel->frame().maxY();
    // The test's own rule: only a voice URL containing "amr" gives a voice button, so "" and "  "
    // give none.
    const bool voice = std::string(c.voice).find("amr") != std::string::npos;
    ASSERT_EQ(static_cast<bool>(v.voiceSoundsBtn), voice);
    if (voice) {
      // The button sits 10 below the text and is 26 tall, so a picture under it starts at 10 + 26
      // + 10 = 46 below the text.
      EXPECT_EQ(v.voiceSoundsBtn->frame(), (ui::Rect{12, bottom + 10, 90, 26}));
      EXPECT_EQ(v.voiceSoundsBtn->currentTitle(), "2''");
      EXPECT_EQ(v.voiceSoundsBtn->titleEdgeInsets, (ui::EdgeInsets{0, -40, 0, 0}));
      EXPECT_EQ(background(screen), "btn_yuyin_play_normal");
    }
    ASSERT_EQ(static_cast<bool>(v.homeWorkImg), c.picture);
    if (c.picture) {
      const ui::Size size = MessageDetailLayout::pictureSize(c.picTip);
      EXPECT_EQ(v.homeWorkImg->frame(),
                (ui::Rect{12, bottom + (voice ? 46 : 10), size.width, size.height}));
      // For tip "480,640" the picture is 320 tall, so the content height is bottom + 380 and the
      // page can scroll to the picture.
      EXPECT_EQ(v.scrollView->contentSize(), (ui::Size{W, bottom + 60 + size.height}));
    } else {
      // A "bad" tip still gives an image view but a 0,0 size, so it takes the picture branch.
      EXPECT_EQ(v.scrollView->contentSize(), (ui::Size{0, 0}));  // it does not scroll
    }
    // Dismissed so the next case opens a new screen.
    presentedNav()->dismiss(false);
  }
}

TEST_F(HomeworkViewControllerTest, ThePictureComesFromThePeerAndOpensLarge) {
  // The backslashes in the URL must become slashes before the request, as the request count below
  // shows.
  auto screen = open("", http().baseUrl() + "/res\\homework\\2016\\homework.jpg");
  auto image = screen->layout()->homeWorkImg;
  ASSERT_TRUE(runUntil([&] { return image->image() != nullptr; }));
  EXPECT_EQ(image->image()->pixelWidth(), 48);
  EXPECT_EQ(image->image()->pixelHeight(), 64);
  EXPECT_EQ(http().requestCount("/res/homework/2016/homework.jpg"), 1u);

  // Tapping the picture opens a photo browser with the one large picture, presented by the
  // screen's navigation controller.
  ASSERT_TRUE(ui::driver::tap(image));
  ASSERT_FALSE(ui::PhotoBrowser::shownBrowsers().empty());
  auto browser = ui::PhotoBrowser::shownBrowsers().back().lock();
  ASSERT_TRUE(browser);
  ASSERT_EQ(browser->photos.size(), 1u);
  EXPECT_EQ(browser->photos[0].url, http().baseUrl() + "/res/homework/2016/homework_big.jpg");
  EXPECT_EQ(browser->currentIndex, 0u);
  EXPECT_TRUE(browser->shown);
  EXPECT_EQ(browser->presentingViewController(), presentedNav());
}

// A second opening shows the cached image at once but still asks the peer again, so the path sees
// two requests.
TEST_F(HomeworkViewControllerTest, ACachedPictureShowsAtOnceAndIsAskedForAgain) {
  const std::string url = http().baseUrl() + "/res/homework/2016/homework.jpg";
  auto first = open("", url);
  ASSERT_TRUE(runUntil([&] { return first->layout()->homeWorkImg->image() != nullptr; }));
  presentedNav()->dismiss(false);
  auto second = open("", url);
  EXPECT_TRUE(second->layout()->homeWorkImg->image());  // from the cache, before any reply
  ASSERT_TRUE(waitForRequests("/res/homework/2016/homework.jpg", 2));
  ASSERT_TRUE(settle());
  EXPECT_EQ(second->layout()->homeWorkImg->image()->pixelWidth(), 48);
}

// A picture the peer does not have leaves the image empty and the screen stays up.
TEST_F(HomeworkViewControllerTest, APictureThatIsNotThereLeavesItsAreaEmpty) {
  auto screen = open("", http().baseUrl() + "/res/homework/none.jpg");
  ASSERT_TRUE(waitForRequests("/res/homework/none.jpg", 1));
  ASSERT_TRUE(settle());
  EXPECT_FALSE(screen->layout()->homeWorkImg->image());
  EXPECT_TRUE(screen->isViewLoaded());
}

// While the clip plays, the background moves to the next frame every 0.4 s, starting from the
// normal image. After 0.4, 0.8, 1.2 and 1.6 s it shows start2, start3, start1 and start2. A tap
// while playing restarts at frame 0, and the file is downloaded only once.
TEST_F(HomeworkViewControllerTest, TheClipPlaysWithThreeFramesAndRestartsWithoutASecondDownload) {
  auto screen = open(serveClip(), "");
  auto button = screen->layout()->voiceSoundsBtn;
  ASSERT_TRUE(ui::driver::tap(button));
  ASSERT_TRUE(runUntil([&] { return screen->isPlaying(); }));
  EXPECT_EQ(http().requestCount("/res/homework/2016/voice.amr"), 1u);  // slashes, not "\"
  EXPECT_EQ(background(screen), "btn_yuyin_play_normal");
  std::vector<std::string> frames;
  for (int i = 0; i < 4; ++i) {
    advance(0.4);
    frames.push_back(background(screen));
  }
  EXPECT_EQ(frames, (std::vector<std::string>{"btn_yuyin_play_start2", "btn_yuyin_play_start3",
                                              "btn_yuyin_play_start1", "btn_yuyin_play_start2"}));
  // 1.6 + 0.5 = 2.1 s, past the two-second clip.
  advance(0.5);  // the clip's end
  EXPECT_FALSE(screen->isPlaying());
  EXPECT_FALSE(screen->animating());
  EXPECT_EQ(background(screen), "btn_yuyin_play_normal");
  // Every sample of the served clip reached the sink.
  EXPECT_EQ(speaker->samples().size(), 16000u);

  // Again, then a tap while it plays: it starts from the beginning, from the cached copy.
  ASSERT_TRUE(ui::driver::tap(button));
  ASSERT_TRUE(screen->isPlaying());
  advance(0.8);
  ASSERT_TRUE(ui::driver::tap(button));
  EXPECT_TRUE(screen->isPlaying());
  // A tap during playback resets the frame index to 0 and the background to the normal image.
  EXPECT_EQ(screen->playImgIndex(), 0);
  EXPECT_EQ(background(screen), "btn_yuyin_play_normal");
  advance(0.4);
  EXPECT_EQ(background(screen), "btn_yuyin_play_start2");
  advance(1.5);
  // 0.4 + 1.5 = 1.9 s, still inside the two-second clip; 0.2 s more ends it.
  EXPECT_TRUE(screen->isPlaying());  // 1.9 s into the restarted clip
  advance(0.2);
  EXPECT_FALSE(screen->isPlaying());
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount("/res/homework/2016/voice.amr"), 1u);
}

// Tapping the back button stops playback, the animation and the AMR player. No more samples reach
// the sink in the next two seconds.
TEST_F(HomeworkViewControllerTest, LeavingTheScreenStopsTheClip) {
  auto screen = open(serveClip(), "");
  ASSERT_TRUE(ui::driver::tap(screen->layout()->voiceSoundsBtn));
  ASSERT_TRUE(runUntil([&] { return screen->isPlaying(); }));
  advance(0.4);
  screen->navigationItemWraper()->leftBtn->sendActions(ui::ControlEvent::TouchUpInside);
  EXPECT_FALSE(screen->isPlaying());
  EXPECT_FALSE(screen->animating());
  EXPECT_FALSE(screen->amrPlayer()->playing());
  const size_t heard = speaker->samples().size();
  advance(2);
  EXPECT_EQ(speaker->samples().size(), heard);
}

TEST_F(HomeworkViewControllerTest, AMissingClipShowsThePlayersToastAndNoAnimation) {
  // The peer has no file at this path, so the download fails.
  auto screen = open(http().baseUrl() + "/res/homework/none.amr", "");
  ASSERT_TRUE(ui::driver::tap(screen->layout()->voiceSoundsBtn));
  ASSERT_TRUE(waitForRequests("/res/homework/none.amr", 1));
  ASSERT_TRUE(settle());
  // The toast text comes from the player, and the button keeps its normal image because no
  // animation starts.
  EXPECT_EQ(lastToastText(), "音频文件下载失败");
  EXPECT_FALSE(screen->isPlaying());
  EXPECT_FALSE(screen->animating());
  advance(1);
  EXPECT_EQ(background(screen), "btn_yuyin_play_normal");
}

// A record built from a chat card has no parentPage, so the screen has no trash button and no
// open-bin view. The sender and time labels still get their prefixes.
TEST_F(HomeworkViewControllerTest, FromAChatCardItHasNoOpenerAndNoDeletion) {
  const Json homework = {{"title", "语文作业"}, {"sendTime", "2026-12-11 16:00"},
                         {"sender", "王芳"},    {"content", "朗读第三课。"},
                         {"voiceUrl", ""},      {"picUrl", ""}};
  auto screen = std::make_shared<HomeworkViewController>();
  screen->message = std::make_shared<Message>(messageFromHomeworkCard(homework, "h30101-0001"));
  present(screen);
  const auto& v = *screen->layout();
  EXPECT_EQ(v.senderLabel->text, "发件人：王芳");
  EXPECT_EQ(v.timeLabel->text, "发送时间：2026-12-11 16:00");
  EXPECT_FALSE(screen->navigationItem().rightBarButtonItem());
  EXPECT_FALSE(v.trashButtonOpen);
}

}  // namespace
}  // namespace ql
