/*
 * Drives the recorder through a real button with the test UI driver and a loop clock that the
 * tests move by hand, so each meter tick is one call to advance(kMeterInterval). The fixture logs
 * in account "acc1", feeds the microphone a 440 Hz tone, collects toasts and counts "stopPlaying"
 * notifications, and the delegate keeps every report it gets. The tests then check the button and
 * overlay, the files left under the account folder, and the AMR bytes themselves, decoded back to
 * WAV and read by ffprobe and ffmpeg.
 */
#include "media/AmrRecorder.h"

#include <cmath>
#include <filesystem>
#include <regex>

#include "foundation/FileUtil.h"
#include "foundation/ToastHook.h"
#include "media/MediaTestSupport.h"
#include "media/VoiceConverter.h"
#include "platform/media/AudioSession.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Alert.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "store/LoginedUser.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

namespace fs = std::filesystem;

// One call to amrRecorderRecordFinish, kept in call order so tests can check both how many reports
// came and what each held.
struct Report {
  std::string path, name;
  double length;
};

// Counts startRecordAmr calls on their own, so a refused press (no start) can be told apart from a
// short one (a start but no report).
class RecordingDelegate : public AmrRecorderDelegate {
 public:
  void amrRecorderRecordFinish(const std::string& p, const std::string& n, double t) override {
    reports.push_back({p, n, t});
  }
  void startRecordAmr() override { ++starts; }
  std::vector<Report> reports;
  int starts = 0;
};

class AmrRecorderTest : public test::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // The account id becomes the first folder of every report path, as in
    // "acc1/chat/<name>/<name>.amr".
    auto user = std::make_shared<LoginedUser>();
    user->accountId = "acc1";
    LoginedUser::setLoginedUser(user);
    ToastHook::install([this](const std::string& t, int) { toasts.push_back(t); });
    // The end-to-end test finds this frequency again in the decoded AMR, within 10 Hz.
    platform::AudioRecorder::setInputSource(platform::PcmSource::tone(440));
    stopPlaying = platform::NotificationCenter::defaultCenter().addObserver(
        "stopPlaying", [this](const auto&) { ++stopPlayingCount; });
    window = ui::Window::make();
    window->makeKeyAndVisible();
    button = ui::Button::make({0, 600, 375, 44});
    window->addSubview(button);
    ui::Image::registerNamed("icon_record");
    recorder = AmrRecorder::make();
    // Type 1 with the styled set-up: the "chat" folder and the "按住说话" title that
    // RecordTypesGiveTheirTextsAndFolders checks.
    recorder->initRecorder(button, 1);
    // The recorder keeps only a weak pointer, so this fixture member is what keeps the delegate
    // alive.
    recorder->setAmrRecorderDelegate(delegate);
  }

  // A press held for a number of meter ticks, then lifted.
  void hold(int ticks, bool inside = true) {
    ASSERT_TRUE(ui::driver::press(button));
    ticksOf(ticks);
    ui::driver::release(button, inside);
  }
  void ticksOf(int ticks) {
    // Each step moves the loop clock by one meter interval, so the recorder's timer fires once per
    // iteration.
    for (int i = 0; i < ticks; ++i) advance(AmrRecorder::kMeterInterval);
  }
  // Adds 0.05 in a double as often as the timer does, so the sum equals recordTime() with the same
  // rounding error, which EXPECT_DOUBLE_EQ needs.
  static double tickSum(int ticks) {
    double t = 0;
    for (int i = 0; i < ticks; ++i) t += 0.05;
    return t;
  }
  // Every file below the account's folders.
  std::vector<fs::path> accountFiles() {
    std::vector<fs::path> out;
    auto root = FileUtil::documents() / "acc1";
    // An account folder that was never made gives an empty list, where the directory iterator
    // would throw.
    if (!fs::exists(root)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file()) out.push_back(e.path());
    return out;
  }
  std::string startTitle() { return button->title(ui::ControlState::Normal).value_or(""); }
  // The state every kept, cancelled or failed press must return to: start title back, white
  // background, overlay hidden and no meter timer.
  bool atRest() {
    return startTitle() == recorder->titlesMap().at("start_title") &&
           button->backgroundColor() == ui::Color::white() && !recorder->voiceHud()->isShown() &&
           !recorder->hasMeterTimer();
  }

  std::vector<std::string> toasts;
  int stopPlayingCount = 0;
  platform::ObserverToken stopPlaying;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::Button> button;
  std::shared_ptr<AmrRecorder> recorder;
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(AmrRecorderTest, RecordsAToneIntoAnAmrFileEndToEnd) {
  ASSERT_TRUE(ui::driver::press(button));
  EXPECT_EQ(startTitle(), "松开发送");
  EXPECT_EQ(button->backgroundColor(), ui::Color::hex("#dbdbdb"));
  EXPECT_TRUE(recorder->voiceHud()->isShown());
  EXPECT_EQ(platform::AudioSession::shared().category(), platform::AudioCategory::PlayAndRecord);
  // 50 ticks make 2.5 s on the loop clock.
  ticksOf(50);
  // Loud tone, so the meter is high: 10^(0.02 P).
  EXPECT_NEAR(recorder->voiceHud()->progress(), std::pow(10.0, 0.02 * recorder->getAudioPower()),
              1e-5);
  EXPECT_GT(recorder->voiceHud()->progress(), 0.5);
  std::string wav = recorder->recordFilePath();
  EXPECT_TRUE(fs::exists(wav));
  // Lifting inside keeps the recording: the WAV is converted, then deleted, and the audio session
  // is released.
  ui::driver::release(button, true);

  ASSERT_EQ(delegate->reports.size(), 1u);
  const auto& r = delegate->reports[0];
  EXPECT_TRUE(std::regex_match(r.name, std::regex("[0-9a-f]{32}")));
  EXPECT_EQ(r.path, "acc1/chat/" + r.name + "/" + r.name + ".amr");
  EXPECT_EQ(r.length, 2);
  EXPECT_EQ(delegate->starts, 1);
  EXPECT_EQ(stopPlayingCount, 1);
  EXPECT_FALSE(fs::exists(wav));
  EXPECT_TRUE(atRest());
  EXPECT_FALSE(recorder->recording());
  EXPECT_FALSE(platform::AudioSession::shared().isActive());

  // 2.5 s of ticks and the 0.3 s tail: 140 frames of 20 ms.
  auto amr = FileUtil::getFullRootDir(r.path);
  auto bytes = test::readBytes(amr);
  // Each 12.2 kbit/s AMR-NB frame takes 32 bytes after the 6-byte "#!AMR\n" header, so 140 frames
  // give 4486 bytes.
  ASSERT_EQ(bytes.size(), 6u + 140 * 32);
  EXPECT_EQ(bytes.substr(0, 6), "#!AMR\n");
  auto back = amr + ".check.wav";
  ASSERT_EQ(VoiceConverter::amrToWav(amr, back), 1);
  auto decoded = test::readBytes(back);
  // The WAV written back has a 48-byte header, its data size at offset 44, and 320 bytes per 20 ms
  // frame, that is 160 two-byte samples at 8000 Hz.
  ASSERT_EQ(decoded.size(), 48u + 140 * 320);
  EXPECT_EQ(test::get32(decoded, 44), 140u * 320);
  EXPECT_EQ(test::get32(decoded, 24), 8000u);
  EXPECT_EQ(test::get16(decoded, 22), 1);
  EXPECT_NEAR(test::dominantFrequency(test::samplesOf(decoded, 48)), 440, 10);
  EXPECT_EQ(test::run("ffprobe -v error -show_entries stream=codec_name,sample_rate,channels "
                      "-of csv=p=0 " +
                      test::shellQuoted(amr)),
            "amr_nb,8000,1\n");
  EXPECT_EQ(test::ffmpegDecode(amr).size(), 140u * 160);
}

TEST_F(AmrRecorderTest, JudgesTheLengthByTickCounts) {
  // duration (float, gates "too short") and the reported length (double) round differently at
  // some half seconds: 50 ticks make duration 3 but report 2.
  struct Case {
    int ticks;
    int duration;
    std::optional<double> reported;
  } cases[] = {{1, 0, {}}, {9, 0, {}}, {10, 1, 1}, {11, 1, 1}, {30, 2, 2},
               {48, 2, 2}, {50, 3, 2}, {52, 3, 3}, {70, 4, 3}, {90, 5, 4}};
  // A duration of 0 is the "too short" case: 1 tick (0.05 s) and 9 ticks (0.45 s) give the
  // "说话时间太短" toast and no report, while 10 ticks (0.5 s) already round to 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticks);
    delegate->reports.clear();
    toasts.clear();
    ASSERT_TRUE(ui::driver::press(button));
    ticksOf(c.ticks);
    EXPECT_DOUBLE_EQ(recorder->recordTime(), tickSum(c.ticks));
    EXPECT_EQ(recorder->duration(), c.duration);
    ui::driver::release(button, true);
    if (c.reported) {
      ASSERT_EQ(delegate->reports.size(), 1u);
      EXPECT_EQ(delegate->reports[0].length, *c.reported);
      EXPECT_TRUE(toasts.empty());
    } else {
      EXPECT_TRUE(delegate->reports.empty());
      EXPECT_EQ(toasts, std::vector<std::string>{"说话时间太短"});
    }
    EXPECT_TRUE(atRest());
  }
  // Only the kept recordings left files, one AMR each.
  EXPECT_EQ(accountFiles().size(), 8u);
}

TEST_F(AmrRecorderTest, TheSixtySecondLimitReportsOnceWhileTheFingerIsDown) {
  // A cancelled recording first: the limit must not be judged by its flag.
  hold(20, false);
  EXPECT_TRUE(recorder->isCanceled());
  ASSERT_TRUE(ui::driver::press(button));
  // 1200 ticks of 0.05 s reach the 60 s limit while the finger is still down.
  ticksOf(1200);
  ASSERT_EQ(delegate->reports.size(), 1u);
  EXPECT_EQ(delegate->reports[0].length, 60);
  // 3000 frames of 20 ms are exactly 60 s: unlike the lift in the end-to-end test, reaching the
  // limit adds no 0.3 s tail.
  EXPECT_EQ(test::readBytes(FileUtil::getFullRootDir(delegate->reports[0].path)).size(),
            6u + 3000 * 32);
  // After the limit the button and overlay stay pressed and the meter timer keeps running until
  // the finger lifts.
  EXPECT_FALSE(recorder->recording());
  EXPECT_EQ(startTitle(), "松开发送");
  EXPECT_TRUE(recorder->voiceHud()->isShown());
  EXPECT_TRUE(recorder->hasMeterTimer());

  ticksOf(40);
  // Ticks past the limit leave duration() capped at 60.
  EXPECT_EQ(recorder->duration(), 60);
  ui::driver::release(button, true);
  EXPECT_EQ(delegate->reports.size(), 1u);
  // The lift after the limit neither reports again nor finishes the microphone a second time.
  EXPECT_EQ(platform::AudioRecorder::last()->finishCount(), 1);
  EXPECT_TRUE(atRest());
  EXPECT_TRUE(toasts.empty());
}

TEST_F(AmrRecorderTest, CancelFollowsTheFingerAndLeavesNothing) {
  ASSERT_TRUE(ui::driver::press(button));
  ticksOf(30);
  auto& hud = *recorder->voiceHud();
  // Dragging out switches the overlay to the cancel text and shows the hint; dragging back in
  // restores the talking text.
  ui::driver::dragExit(button);
  EXPECT_EQ(hud.state(), VoiceHud::State::Cancel);
  EXPECT_EQ(hud.text(), "松开手指，取消发送");
  EXPECT_TRUE(hud.hintVisible());
  ui::driver::dragEnter(button);
  EXPECT_EQ(hud.state(), VoiceHud::State::Talking);
  EXPECT_EQ(hud.text(), "手指上滑，取消发送");
  EXPECT_FALSE(hud.hintVisible());
  ui::driver::dragExit(button);
  // Lifting outside cancels: no report, no toast, and the recording's files are gone.
  ui::driver::release(button, false);
  EXPECT_TRUE(delegate->reports.empty());
  EXPECT_TRUE(toasts.empty());
  EXPECT_TRUE(accountFiles().empty());
  // The overlay is back at Talking for the next press, though the last drag left it at Cancel.
  EXPECT_EQ(hud.state(), VoiceHud::State::Talking);
  EXPECT_TRUE(atRest());

  // Out and back in, then lifted inside: kept.
  ASSERT_TRUE(ui::driver::press(button));
  ticksOf(30);
  ui::driver::dragExit(button);
  ui::driver::dragEnter(button);
  ui::driver::release(button, true);
  EXPECT_EQ(delegate->reports.size(), 1u);
}

TEST_F(AmrRecorderTest, PermissionPressesAndInterruptions) {
  // Refused twice: two alerts, nothing else.
  platform::AudioSession::shared().setPermissionAnswer(
      platform::AudioSession::PermissionAnswer::Refused);
  // Each refused press ends with an alert: no "stopPlaying", no account folder and no
  // startRecordAmr.
  hold(20);
  hold(20);
  auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[0]->title, "无法录音");
  EXPECT_EQ(alerts[0]->message,
            "请在iPhone的“设置-隐私-麦克风”选项中，允许青萝学访问您的手机麦克风。");
  EXPECT_EQ(alerts[0]->buttons(), std::vector<std::string>{"好"});
  EXPECT_EQ(stopPlayingCount, 0);
  EXPECT_FALSE(fs::exists(FileUtil::documents() / "acc1"));
  EXPECT_EQ(delegate->starts, 0);

  // An answer that arrives after the request returned does not count: the press records.
  platform::AudioSession::shared().setPermissionAnswer(
      platform::AudioSession::PermissionAnswer::RefusedLater);
  ASSERT_TRUE(ui::driver::press(button));
  platform::AudioSession::shared().deliverPendingAnswers();
  // A second press while recording is ignored, though "stopPlaying" goes out again.
  recorder->startRecord();
  // One "stopPlaying" per call, the ignored second one included, yet only one microphone object is
  // created.
  EXPECT_EQ(stopPlayingCount, 2);
  EXPECT_EQ(platform::AudioRecorder::createdCount(), 1u);
  ticksOf(20);
  ui::driver::release(button, true);
  ASSERT_EQ(delegate->reports.size(), 1u);

  // An interruption holds presses off until it ends.
  auto mic = platform::AudioRecorder::last();
  // The interruption callback sets recording(), which makes startRecord treat the recorder as busy
  // and create nothing.
  mic->beginInterruption();
  EXPECT_TRUE(recorder->recording());
  recorder->startRecord();
  EXPECT_EQ(platform::AudioRecorder::createdCount(), 1u);
  mic->endInterruption();
  EXPECT_FALSE(recorder->recording());
  hold(20);
  ASSERT_EQ(delegate->reports.size(), 2u);
  // Every recording has its own name and folder.
  EXPECT_NE(delegate->reports[0].name, delegate->reports[1].name);
  EXPECT_EQ(accountFiles().size(), 2u);
}

TEST_F(AmrRecorderTest, RecordTypesGiveTheirTextsAndFolders) {
  EXPECT_EQ(button->currentTitleColor(), ui::Color::hex("#525252"));
  EXPECT_NE(button->image(ui::ControlState::Normal), nullptr);
  EXPECT_TRUE(button->titleLabel().font.bold);
  EXPECT_EQ(button->titleLabel().font.size, 15);
  EXPECT_EQ(button->titleEdgeInsets.left, 10);
  EXPECT_EQ(startTitle(), "按住说话");

  // The texts follow setRecordType; the folder stays with the type given at set-up.
  recorder->setRecordType(0);
  EXPECT_EQ(startTitle(), "按住录音");
  EXPECT_EQ(recorder->titlesMap().at("end_title"), "松开结束");
  EXPECT_EQ(recorder->titlesMap().at("up_title"), "手指上滑，取消录音");
  EXPECT_EQ(recorder->titlesMap().at("release_title"), "松开手指，取消录音");
  // An unknown type 7 gets the type-0 texts, while the folder still follows type 1 from set-up.
  recorder->setRecordType(7);
  EXPECT_EQ(startTitle(), "按住录音");
  hold(20);
  ASSERT_EQ(delegate->reports.size(), 1u);
  EXPECT_EQ(delegate->reports[0].path.rfind("acc1/chat/", 0), 0u);

  struct Case {
    int type;
    const char* folder;
  } cases[] = {{0, "acc1/files/"}, {1, "acc1/chat/"}, {3, "acc1/files/"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    auto other = ui::Button::make({0, 500, 375, 44});
    window->addSubview(other);
    auto r = AmrRecorder::make();
    r->initVoiceButtonRecorder(other, c.type);
    r->setAmrRecorderDelegate(delegate);
    EXPECT_FALSE(other->title(ui::ControlState::Normal).has_value());  // not styled
    delegate->reports.clear();
    ASSERT_TRUE(ui::driver::press(other));
    ticksOf(20);
    ui::driver::release(other, true);
    ASSERT_EQ(delegate->reports.size(), 1u);
    EXPECT_EQ(delegate->reports[0].path.rfind(c.folder, 0), 0u);
    other->removeFromSuperview();
  }
}

TEST_F(AmrRecorderTest, StartAndConversionFailuresReturnToRest) {
  for (auto failure :
       {platform::AudioRecorder::Failure::Create, platform::AudioRecorder::Failure::Prepare,
        platform::AudioRecorder::Failure::Record}) {
    toasts.clear();
    // Makes the next microphone fail at the given stage: creating, preparing or starting.
    platform::AudioRecorder::failNext(failure);
    ASSERT_TRUE(ui::driver::press(button));
    EXPECT_EQ(toasts, std::vector<std::string>{"录音失败"});
    EXPECT_FALSE(recorder->recording());
    EXPECT_TRUE(atRest());
    EXPECT_TRUE(accountFiles().empty());
    ticksOf(20);
    ui::driver::release(button, true);
    EXPECT_TRUE(delegate->reports.empty());
  }

  // The AMR cannot be written (a folder stands in its place): no report, no folder left.
  toasts.clear();
  ASSERT_TRUE(ui::driver::press(button));
  ticksOf(20);
  // A folder at the AMR path makes the conversion's write fail.
  fs::create_directories(FileUtil::getFullRootDir(recorder->amrFilePath()));
  ui::driver::release(button, true);
  EXPECT_TRUE(delegate->reports.empty());
  EXPECT_EQ(toasts, std::vector<std::string>{"录音失败"});
  // On that failure the recording's own folder is removed too, leaving "chat" empty.
  EXPECT_TRUE(fs::is_empty(FileUtil::documents() / "acc1" / "chat"));
  EXPECT_TRUE(atRest());

  // And the next recording works.
  hold(20);
  EXPECT_EQ(delegate->reports.size(), 1u);
}

}  // namespace
}  // namespace ql
