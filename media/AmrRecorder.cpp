/*
 * Records voice clips with a press-and-hold button: touch down starts, lifting inside ends,
 * lifting outside cancels, and dragging out or back swaps the HUD text. startRecord checks the
 * microphone, makes a folder named by a new UUID under the account cache and records a WAV while a
 * repeating timer adds to recordTime_ and drives the HUD meter. endRecord and cancelRecord set
 * isCanceled_ and stop. audioRecorderDidFinishRecording then reads isCanceled_ and recordTime_ to
 * discard the recording or convert it to AMR for the delegate. The WAV is deleted in every
 * outcome.
 */
#include "media/AmrRecorder.h"

#include <cmath>
#include <filesystem>

#include "foundation/FileUtil.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/ToastHook.h"
#include "media/MediaAccount.h"
#include "media/VoiceConverter.h"
#include "platform/log/Log.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/Alert.h"

namespace ql {

namespace {
// Keys into titles_; loadTitles fills them per record type.
constexpr const char* kStartTitle = "start_title";
constexpr const char* kEndTitle = "end_title";
constexpr const char* kUpTitle = "up_title";
constexpr const char* kReleaseTitle = "release_title";
constexpr const char* kFailedText = "录音失败";

void removeQuietly(const std::string& absolutePath) {
  std::error_code ec;
  std::filesystem::remove(absolutePath, ec);
}
}  // namespace

// Stops the repeating meter tick and takes the HUD down.
AmrRecorder::~AmrRecorder() {
  if (timer_) timer_->invalidate();
  if (voiceHud_) voiceHud_->hide();
}

platform::AudioRecorderSettings AmrRecorder::getAudioRecorderSettingDict() {
  return platform::AudioRecorderSettings{};
}

void AmrRecorder::initRecorder(const std::shared_ptr<ui::Button>& button, int recordType) {
  setUp(button, recordType, true);
}

void AmrRecorder::initVoiceButtonRecorder(const std::shared_ptr<ui::Button>& button,
                                          int recordType) {
  setUp(button, recordType, false);
}

// The recorder must already be owned by a shared_ptr, since shared_from_this throws
// std::bad_weak_ptr otherwise. `style` chooses whether the button is restyled.
void AmrRecorder::setUp(const std::shared_ptr<ui::Button>& button, int recordType, bool style) {
  currentRecordType_ = recordType;
  recording_ = false;
  loadTitles(recordType);
  voiceHud_ = std::make_shared<VoiceHud>();
  voiceHud_->showTalking(title(kUpTitle));
  recordButton_ = button;
  // Without a button, only the titles and the HUD are prepared and no touch events are routed.
  if (!button) return;
  if (style) {
    button->setTitle(title(kStartTitle));
    button->setTitleColor(ui::Color::hex("#525252"));
    button->titleLabel().font = ui::Font::boldSystem(15);
    button->titleEdgeInsets = {0, 10, 0, 0};
    button->setImageNamed("icon_record");
  }
  auto self = shared_from_this();
  using E = std::function<void(AmrRecorder&, ui::Control&)>;
  button->addTarget<AmrRecorder>(self, ui::ControlEvent::TouchDown,
                                 E([](AmrRecorder& r, ui::Control&) { r.startRecord(); }));
  button->addTarget<AmrRecorder>(self, ui::ControlEvent::TouchUpInside,
                                 E([](AmrRecorder& r, ui::Control&) { r.endRecord(); }));
  button->addTarget<AmrRecorder>(self, ui::ControlEvent::TouchUpOutside,
                                 E([](AmrRecorder& r, ui::Control&) { r.cancelRecord(); }));
  button->addTarget<AmrRecorder>(self, ui::ControlEvent::TouchDragExit,
                                 E([](AmrRecorder& r, ui::Control&) { r.showCancelView(); }));
  button->addTarget<AmrRecorder>(self, ui::ControlEvent::TouchDragEnter,
                                 E([](AmrRecorder& r, ui::Control&) { r.hideCancelView(); }));
}

// A type other than 0 or 1 leaves titles_ as they were, so title() keeps the previous texts or
// returns empty strings.
void AmrRecorder::loadTitles(int recordType) {
  if (recordType == 0)
    titles_ = {{kStartTitle, "按住录音"},
               {kEndTitle, "松开结束"},
               {kUpTitle, "手指上滑，取消录音"},
               {kReleaseTitle, "松开手指，取消录音"}};
  else if (recordType == 1)
    titles_ = {{kStartTitle, "按住说话"},
               {kEndTitle, "松开发送"},
               {kUpTitle, "手指上滑，取消发送"},
               {kReleaseTitle, "松开手指，取消发送"}};
}

// A missing key gives an empty title rather than failing.
std::string AmrRecorder::title(const char* key) const {
  auto it = titles_.find(key);
  return it == titles_.end() ? std::string() : it->second;
}

void AmrRecorder::setRecordType(int recordType) {
  loadTitles(recordType);
  if (auto b = recordButton_.lock()) b->setTitle(title(kStartTitle));
}

// Permission counts as granted unless a denial arrives synchronously inside the request. A denial
// delivered later finds `open` false and is ignored, so this call still returns true. The shared
// Answer stays alive for such a late callback.
bool AmrRecorder::canRecord() {
  // Only an answer given inside the request counts; a later one finds the call closed.
  struct Answer {
    bool granted = true;
    bool open = true;
  };
  auto answer = std::make_shared<Answer>();
  platform::AudioSession::shared().requestRecordPermission([answer](bool granted) {
    if (answer->open) answer->granted = granted;
  });
  answer->open = false;
  return answer->granted;
}

void AmrRecorder::resetButton() {
  if (auto b = recordButton_.lock()) {
    b->setBackgroundColor(ui::Color::white());
    b->setTitle(title(kStartTitle));
  }
}

void AmrRecorder::startRecord() {
  if (!canRecord()) {
    ui::AlertView::make("无法录音",
                        "请在iPhone的“设置-隐私-麦克风”选项中，允许青萝学访问您的手机麦克风。",
                        nullptr, "好")
        ->show();
    return;
  }
  // Posted before the recording_ guard, so even a repeated touch stops any playing clip.
  TavuAppUtils::postNotificationName("stopPlaying");
  if (recording_) return;
  recording_ = true;
  // A limit-ended recording must not be judged by the previous end or cancel.
  isCanceled_ = false;
  if (auto b = recordButton_.lock()) {
    b->setBackgroundColor(ui::Color::hex("#dbdbdb"));
    b->setTitle(title(kEndTitle));
  }
  // Cleared first so that a failure below deletes no folder from an earlier recording.
  recordFolder_.clear();
  auto account = MediaAccount::accountId();
  // Type 1 records into the account's "chat" cache and any other type into "files".
  auto cacheDir = account
                      ? FileUtil::getCacheDir(*account, currentRecordType_ == 1 ? "chat" : "files")
                      : std::nullopt;
  if (!cacheDir) {
    QL_LOGE("no account folder for the recording");
    failStart();
    return;
  }
  std::string name = TavuAppUtils::getUUID();
  recordFolder_ = *cacheDir + "/" + name;
  if (!FileUtil::mkdirs(recordFolder_)) {
    failStart();
    return;
  }
  // The UUID names both the folder and the file: <cache>/<uuid>/<uuid>.amr. The WAV is recorded at
  // that absolute path plus ".wav".
  std::string amrPath = recordFolder_ + "/" + name + ".amr";
  QL_LOGI("recordFile:{}", amrPath);
  if (!startRecordByFileName(amrPath, name)) failStart();
}

bool AmrRecorder::startRecordByFileName(const std::string& amrPath, const std::string& name) {
  // The delegate hears the start before the recorder exists, so it is told even when the start
  // then fails.
  if (auto d = delegate_.lock()) d->startRecordAmr();
  recordFileName_ = name;
  amrFilePath_ = amrPath;
  recordFilePath_ = FileUtil::getFullRootDir(amrPath) + ".wav";
  audioRecorder_ = platform::AudioRecorder::create(recordFilePath_, getAudioRecorderSettingDict());
  if (!audioRecorder_) return false;
  audioRecorder_->setDelegate(weak_from_this());
  audioRecorder_->setMeteringEnabled(true);
  auto& session = platform::AudioSession::shared();
  session.setCategory(platform::AudioCategory::PlayAndRecord);
  session.setActive(true);
  // recordForDuration makes the recorder stop itself at kMaxSeconds. The finish callback then runs
  // with isCanceled_ false, so a limit-ended recording is kept.
  if (!audioRecorder_->prepareToRecord() || !audioRecorder_->recordForDuration(kMaxSeconds))
    return false;
  // Reset only once recording has begun, so the meter counts from zero.
  recordTime_ = 0;
  voiceHud_->show();
  std::weak_ptr<AmrRecorder> weak = weak_from_this();
  timer_ = platform::scheduledTimer(kMeterInterval, true, [weak](platform::Timer&) {
    if (auto self = weak.lock()) self->updateMeters();
  });
  return true;
}

// The microphone could not start: back to rest with nothing left behind.
void AmrRecorder::failStart() {
  // Detaches first, so this recorder hears nothing further from the discarded one.
  if (audioRecorder_) audioRecorder_->setDelegate({});
  audioRecorder_.reset();
  platform::AudioSession::shared().setActive(false);
  if (timer_) timer_->invalidate();
  timer_.reset();
  if (voiceHud_) voiceHud_->hide();
  resetButton();
  if (!recordFilePath_.empty()) removeQuietly(recordFilePath_);
  removeRecordingFolder();
  recording_ = false;
  ToastHook::show(kFailedText, ToastHook::kDurationShort);
}

// Deletes the whole per-recording folder, the AMR target included.
void AmrRecorder::removeRecordingFolder() {
  if (!recordFolder_.empty()) FileUtil::deleteFile(recordFolder_);
}

void AmrRecorder::updateMeters() {
  // Time is summed from timer ticks, not read from the recorder's clock.
  recordTime_ += kMeterInterval;
  if (voiceHud_ && audioRecorder_) {
    audioRecorder_->updateMeters();
    // Maps decibels to 10^(dB/50): 0 dB gives 1.0, -50 dB gives 0.1 and the -160 floor gives about
    // 0.0006.
    voiceHud_->setProgress(
        static_cast<float>(std::pow(10.0, 0.02 * audioRecorder_->averagePowerForChannel(0))));
  }
}

int AmrRecorder::duration() const {
  // The float is deliberate: ten ticks sum to just under 0.5 in double but 0.5 in float.
  long d = std::lroundf(static_cast<float>(recordTime_));
  // lroundf takes halves away from zero and the result is capped at kMaxSeconds. For example, 0.5
  // gives 1 and 0.4 gives 0.
  return static_cast<int>(std::min<long>(d, static_cast<long>(kMaxSeconds)));
}

float AmrRecorder::getAudioPower() const {
  return audioRecorder_ ? audioRecorder_->averagePowerForChannel(0) : -160.0f;
}

void AmrRecorder::endRecord() {
  // The end of the speech still reaches the microphone; the meter does not count it.
  platform::MainLoop::main().block(kTailSeconds);
  resetButton();
  // Cleared before stopping because the finish callback reads it to decide whether to keep the
  // clip.
  isCanceled_ = false;
  stopRecord();
}

void AmrRecorder::cancelRecord() {
  if (voiceHud_) voiceHud_->showTalking(title(kUpTitle));
  resetButton();
  // Set before stopping so the finish callback discards the recording without the too-short toast.
  isCanceled_ = true;
  stopRecord();
}

void AmrRecorder::showCancelView() {
  if (voiceHud_) voiceHud_->showCancel(title(kReleaseTitle));
}

void AmrRecorder::hideCancelView() {
  if (voiceHud_) voiceHud_->showTalking(title(kUpTitle));
}

void AmrRecorder::stopRecord() {
  if (audioRecorder_) audioRecorder_->stop();
  // Dropping the timer freezes recordTime_, which the finish callback then judges.
  if (timer_) timer_->invalidate();
  timer_.reset();
  if (voiceHud_) voiceHud_->hide();
}

void AmrRecorder::audioRecorderDidFinishRecording(platform::AudioRecorder&, bool) {
  platform::AudioSession::shared().setActive(false);
  // Under about half a second duration() is 0, so an uncancelled clip that short is discarded with
  // the "too short" toast.
  if (isCanceled_ || duration() < 1) {
    if (!isCanceled_) ToastHook::show("说话时间太短", ToastHook::kDurationShort);
    removeQuietly(recordFilePath_);
    removeRecordingFolder();
  } else if (VoiceConverter::wavToAmr(recordFilePath_, FileUtil::getFullRootDir(amrFilePath_)) !=
             0) {
    ToastHook::show(kFailedText, ToastHook::kDurationShort);
    removeQuietly(recordFilePath_);
    removeRecordingFolder();
  } else {
    // The delegate gets whole seconds with a minimum of 1. For example, 0.7 gives 1 and 2.5 gives
    // 3.
    recordTime_ = recordTime_ < 1 ? 1 : std::round(recordTime_);
    if (auto d = delegate_.lock())
      d->amrRecorderRecordFinish(amrFilePath_, recordFileName_, recordTime_);
  }
  recording_ = false;
  // The WAV is removed in every branch, so after success only the AMR remains in the folder.
  removeQuietly(recordFilePath_);
  QL_LOGI("录音停止，时长：{:f}", recordTime_);
}

}  // namespace ql
