/*
 * Drives AmrPlayer end to end in a sandbox with an in-process HTTP peer. The fixture logs in
 * account "acc1", captures toasts and speaker samples, and writes a one-second AMR clip encoded
 * from a tone. The tests cover decoding and reuse of the WAV twin, button toggling, path
 * confinement, one-time downloads with a spinner, download failures and the clip-length bound.
 */
#include "media/AmrPlayer.h"

#include <filesystem>
#include <regex>

#include "foundation/FileUtil.h"
#include "foundation/NetworkState.h"
#include "foundation/ToastHook.h"
#include "media/MediaTestSupport.h"
#include "media/VoiceConverter.h"
#include "platform/config/Config.h"
#include "store/LoginedUser.h"
#include "testing/PeerFixture.h"

namespace ql {
namespace {

namespace fs = std::filesystem;

// Records every delegate call in order, so a test can count finishes and check the reported path.
class FinishLog : public AmrPlayerDelegate {
 public:
  void amrPlayerPlayFinish(const std::string& path) override { finished.push_back(path); }
  std::vector<std::string> finished;
};

class AmrPlayerTest : public test::PeerFixture {
 protected:
  void SetUp() override {
    PeerFixture::SetUp();
    NetworkState::setNetworkEnabled(true);
    auto user = std::make_shared<LoginedUser>();
    user->accountId = "acc1";
    LoginedUser::setLoginedUser(user);
    // Toasts are captured instead of shown, so a test can assert the exact messages.
    ToastHook::install([this](const std::string& t, int) { toasts.push_back(t); });
    platform::AudioPlayer::setOutputSink(speaker);
    player = AmrPlayer::make();
    player->setAmrPlayerDelegate(log);
    FileUtil::mkdirs("acc1/chat/a");
    clip = "acc1/chat/a/a.amr";
    amrBytes = makeAmr(50);  // 1 s
    // The clip lives under the documents folder but is passed to the player by its relative path.
    test::writeBytes(FileUtil::getFullRootDir(clip), amrBytes);
  }
  // Encodes through the real converter, so the bytes form a valid AMR stream of `frames` frames
  // with 160 samples each.
  std::string makeAmr(size_t frames) {
    auto wav = sandboxRoot() / "src.wav";
    test::writeBytes(wav, test::makeWav(test::toneSamples(160 * frames)));
    auto amr = sandboxRoot() / "src.amr";
    EXPECT_EQ(VoiceConverter::wavToAmr(wav.string(), amr.string()), 0);
    return test::readBytes(amr);
  }
  // Plays and answers what the completion said (nullopt: not called).
  std::optional<bool> play(const std::shared_ptr<ui::Button>& b, const std::string& path) {
    auto said = std::make_shared<std::optional<bool>>();
    player->startPlay(b, path, [said](bool p) { *said = p; });
    if (AmrPlayer::isRemote(path))
      runUntil([&] { return said->has_value(); }, std::chrono::seconds(5));
    return *said;
  }
  std::string absolute(const std::string& rel) { return (FileUtil::documents() / rel).string(); }

  std::shared_ptr<platform::RecordingPcmSink> speaker =
      std::make_shared<platform::RecordingPcmSink>();
  std::shared_ptr<AmrPlayer> player;
  std::shared_ptr<FinishLog> log = std::make_shared<FinishLog>();
  std::vector<std::string> toasts;
  std::string clip, amrBytes;
};

TEST_F(AmrPlayerTest, PlaysALocalClipDecodedOnceForItsDuration) {
  EXPECT_EQ(play(nullptr, clip), true);
  EXPECT_TRUE(player->playing());
  auto twin = absolute("acc1/chat/a/a.wav");
  EXPECT_EQ(player->playFilePath(), twin);
  EXPECT_EQ(AmrPlayer::getDuration(twin), 1);
  advance(1.0);
  EXPECT_FALSE(player->playing());
  EXPECT_EQ(log->finished, std::vector<std::string>{absolute(clip)});
  // One second of playback delivers 8000 samples, which fixes the rate used below. Half a second
  // is 4000 samples.
  EXPECT_EQ(speaker->samples().size(), 8000u);
  EXPECT_NEAR(test::dominantFrequency(speaker->samples()), 440, 10);

  // The twin is reused: replace it with a half-second clip and the next play is half a second.
  test::writeBytes(twin, test::makeWav(test::toneSamples(4000)));
  EXPECT_EQ(play(nullptr, clip), true);
  advance(0.5);
  EXPECT_FALSE(player->playing());
  EXPECT_EQ(log->finished.size(), 2u);

  // A WAV plays as it is; durations round halves away from zero.
  struct Case {
    size_t samples;
    int seconds;
  } cases[] = {{4000, 1}, {12000, 2}, {19200, 2}, {20000, 3}};
  for (auto c : cases) {
    auto rel = "acc1/chat/a/" + std::to_string(c.samples) + ".wav";
    test::writeBytes(absolute(rel), test::makeWav(test::toneSamples(c.samples)));
    EXPECT_EQ(AmrPlayer::getDuration(absolute(rel)), c.seconds) << c.samples;
  }
  EXPECT_EQ(play(nullptr, "acc1/chat/a/12000.wav"), true);
  EXPECT_EQ(player->playFilePath(), absolute("acc1/chat/a/12000.wav"));
}

// Trace of the finish count: the b1 repeat stops and gives 1; b2 stops b1 and gives 2. The first
// null start stops b2 and gives 3; the second stops that clip and gives 4; stopPlay gives 5. No
// toast at any step.
TEST_F(AmrPlayerTest, ButtonsStopOrSwitchClips) {
  auto b1 = ui::Button::make(), b2 = ui::Button::make();
  EXPECT_EQ(play(b1, clip), true);
  // The same button again: stopped, the completion not called.
  EXPECT_EQ(play(b1, clip), std::nullopt);
  EXPECT_FALSE(player->playing());
  EXPECT_EQ(log->finished.size(), 1u);
  // Another button while one plays: the first stops, the second plays.
  EXPECT_EQ(play(b1, clip), true);
  EXPECT_EQ(play(b2, clip), true);
  EXPECT_EQ(log->finished.size(), 2u);
  EXPECT_EQ(player->playButton(), b2);
  // Without buttons two starts both play.
  EXPECT_EQ(play(nullptr, clip), true);
  EXPECT_EQ(play(nullptr, clip), true);
  EXPECT_TRUE(player->playing());
  EXPECT_EQ(log->finished.size(), 4u);
  player->stopPlay();
  EXPECT_EQ(log->finished.size(), 5u);
  EXPECT_TRUE(toasts.empty());
}

TEST_F(AmrPlayerTest, MissingAndEscapingPathsAreMissingFiles) {
  // A missing file, a path climbing out, and one climbing out through a subfolder all end alike: a
  // false completion, one missing-file toast and one delegate call.
  for (std::string path : {"acc1/chat/none.amr", "../outside.amr", "acc1/../../x.amr"}) {
    SCOPED_TRACE(path);
    toasts.clear();
    log->finished.clear();
    EXPECT_EQ(play(nullptr, path), false);
    EXPECT_EQ(toasts, std::vector<std::string>{"音频文件不存在"});
    EXPECT_EQ(log->finished.size(), 1u);
    EXPECT_FALSE(player->playing());
  }
  test::writeBytes(sandboxRoot() / "outside.amr", amrBytes);
  // Even when the escaping target really exists on disk it is refused, so confinement and not
  // absence decides.
  EXPECT_EQ(play(nullptr, "../outside.amr"), false);
}

TEST_F(AmrPlayerTest, DownloadsARemoteClipOnceWithASpinner) {
  http().serveFile("/v/clip.amr", amrBytes, "audio/amr");
  auto url = http().baseUrl() + "/v/clip.amr";
  auto button = ui::Button::make({0, 0, 100, 30});
  auto said = std::make_shared<std::optional<bool>>();
  player->startPlay(button, url, [said](bool p) { *said = p; });
  // The spinner is checked at once: it is animating and the clip is not yet playing while the
  // download runs.
  auto spinner = player->getIndicatorView();
  ASSERT_TRUE(spinner);
  EXPECT_TRUE(spinner->isAnimating());
  EXPECT_FALSE(player->playing());
  EXPECT_EQ(spinner->frame(), (ui::Rect{10, 1.5, 27, 27}));
  EXPECT_EQ(spinner->style, ui::ActivityIndicator::Style::Gray);
  ASSERT_TRUE(runUntil([&] { return said->has_value(); }));
  EXPECT_EQ(**said, true);
  EXPECT_FALSE(spinner->isAnimating());
  EXPECT_EQ(player->amrFilePath(), AmrPlayer::cachePathFor(url));
  player->stopPlay();
  // The second play finds the cached file, so the server sees one request and the spinner view is
  // the same one found by tag.
  EXPECT_EQ(play(button, url), true);
  EXPECT_EQ(http().requestCount("/v/clip.amr"), 1u);
  EXPECT_EQ(player->getIndicatorView(), spinner);

  // Cache names come from the whole URL, never from its path.
  auto files = FileUtil::documents() / "acc1" / "files";
  auto a = AmrPlayer::cachePathFor("http://h/x/clip.amr"),
       b = AmrPlayer::cachePathFor("http://h/y/clip.amr");
  EXPECT_NE(a, b);
  // A dot-segment path and a percent-encoded query still land directly in acc1/files as 32 hex
  // digits plus the extension. The last one gets "wav" because its query is cut before the
  // extension test.
  for (const auto& p : {a, b, AmrPlayer::cachePathFor("http://h/x/.."),
                        AmrPlayer::cachePathFor("https://h/%2e%2e/v.wav?x=/../")}) {
    EXPECT_EQ(fs::path(p).parent_path(), files) << p;
    EXPECT_TRUE(
        std::regex_match(fs::path(p).filename().string(), std::regex("[0-9a-f]{32}\\.(amr|wav)")));
  }
}

TEST_F(AmrPlayerTest, FailedDownloadsEndThePlaybackAndAreTriedAgain) {
  // A failure body, an HTTP 500 and a refused connection on port 1 must all fail alike.
  http().reply("GET", "/v/json.amr", peer::Reply::failure("没有文件"));
  http().reply("GET", "/v/error.amr", peer::Reply::text("oops", "text/plain", 500));
  auto button = ui::Button::make();
  for (std::string url : {http().baseUrl() + "/v/json.amr", http().baseUrl() + "/v/error.amr",
                          std::string("https://127.0.0.1:1/v/refused.amr")}) {
    SCOPED_TRACE(url);
    toasts.clear();
    log->finished.clear();
    EXPECT_EQ(play(button, url), false);
    EXPECT_EQ(toasts, std::vector<std::string>{"音频文件下载失败"});
    // The delegate gets the URL itself, because amrFilePath_ was never replaced by a local path.
    EXPECT_EQ(log->finished, std::vector<std::string>{url});
    EXPECT_FALSE(player->getIndicatorView()->isAnimating());
    EXPECT_FALSE(fs::exists(AmrPlayer::cachePathFor(url)));
  }
  EXPECT_EQ(play(button, http().baseUrl() + "/v/json.amr"), false);
  // A failed download leaves nothing cached, so the retry asks the server again.
  EXPECT_EQ(http().requestCount("/v/json.amr"), 2u);
}

TEST_F(AmrPlayerTest, ClipsBeyondTheBoundFailAsDownloadsAndLeaveNoFile) {
  platform::Config::shared().set("voiceClipMaxSeconds", 1);  // 50 frames, 1606 bytes of AMR
  // Few bytes but too many frames (one-byte no-data frames), and too many bytes.
  http().serveFile("/v/long.amr", "#!AMR\n" + std::string(51, '\x7C'), "audio/amr");
  http().serveFile("/v/big.amr", makeAmr(50) + std::string(20000, '\x7C'), "audio/amr");
  http().serveFile("/v/big.wav", std::string(48 + 51 * 320, '\0'), "audio/wav");
  auto button = ui::Button::make();
  for (const char* name : {"/v/long.amr", "/v/big.amr", "/v/big.wav"}) {
    SCOPED_TRACE(name);
    const std::string url = http().baseUrl() + name;
    toasts.clear();
    log->finished.clear();
    EXPECT_EQ(play(button, url), false);
    EXPECT_EQ(toasts, std::vector<std::string>{"音频文件下载失败"});
    EXPECT_EQ(log->finished, std::vector<std::string>{url});
    const fs::path cache = AmrPlayer::cachePathFor(url);
    // The cache folder is empty afterwards: no clip and no twin is left.
    EXPECT_EQ(fs::directory_iterator(cache.parent_path()), fs::directory_iterator()) << cache;
  }
  // A clip at the bound still plays.
  http().serveFile("/v/ok.amr", makeAmr(50), "audio/amr");
  // Exactly 50 frames is inside the bound.
  EXPECT_EQ(play(button, http().baseUrl() + "/v/ok.amr"), true);
}

}  // namespace
}  // namespace ql
