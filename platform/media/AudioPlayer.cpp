/*
 * Plays an in-memory WAV against the main loop's clock. play sets a repeating tick and a one-shot
 * end timer, and both call drain, which hands the sink every sample due so far. A process-wide
 * fake state holds the sink, a one-shot play failure, the newest player (weakly) and a creation
 * count; reset clears it.
 */
#include "platform/media/AudioPlayer.h"

#include <algorithm>

namespace ql::platform {

namespace {
struct FakeState {
  std::shared_ptr<PcmSink> sink;
  bool failPlay = false;
  std::weak_ptr<AudioPlayer> last;
  size_t created = 0;
};
FakeState& fake() {
  static FakeState s;
  return s;
}
constexpr double kDrainInterval = 0.1;
}  // namespace

void AudioPlayer::setOutputSink(std::shared_ptr<PcmSink> sink) { fake().sink = std::move(sink); }
void AudioPlayer::failNextPlay() { fake().failPlay = true; }
AudioPlayer::Ptr AudioPlayer::last() { return fake().last.lock(); }
size_t AudioPlayer::createdCount() { return fake().created; }
void AudioPlayer::reset() { fake() = FakeState(); }

AudioPlayer::Ptr AudioPlayer::create(const std::filesystem::path& path) {
  auto wav = readWavFile(path);
  // A zero rate would make every time computation below divide by zero.
  if (!wav || wav->sampleRate <= 0) return nullptr;
  auto p = std::make_shared<AudioPlayer>();
  p->path_ = path;
  p->rate_ = wav->sampleRate;
  p->channels_ = wav->channels;
  p->samples_ = std::move(wav->samples);
  fake().last = p;
  ++fake().created;
  return p;
}

AudioPlayer::~AudioPlayer() {
  if (tick_) tick_->invalidate();
  if (end_) end_->invalidate();
}

// Samples are interleaved, so size over channels gives frames: 16000 stereo samples at 8000 Hz
// last 1 s.
double AudioPlayer::duration() const {
  return static_cast<double>(samples_.size()) / channels_ / rate_;
}

double AudioPlayer::currentTime() const { return static_cast<double>(played_) / channels_ / rate_; }

bool AudioPlayer::play() {
  // The planned failure is used up here, before the playing check, so play returns false even for
  // a running player, which keeps playing.
  if (fake().failPlay) {
    fake().failPlay = false;
    return false;
  }
  if (playing_) return true;
  playing_ = true;
  // Backdating start_ by the position makes time since start_ the play position: resuming at 1.5 s
  // puts start_ 1.5 s before now.
  start_ = MainLoop::main().now() - std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(currentTime()));
  std::weak_ptr<AudioPlayer> weak = shared_from_this();
  tick_ = MainLoop::main().schedule(kDrainInterval, true, [weak](Timer&) {
    if (auto self = weak.lock()) self->drain();
  });
  // Drains first so the samples after the last tick still reach the sink.
  end_ = MainLoop::main().schedule(duration() - currentTime(), false, [weak](Timer&) {
    auto self = weak.lock();
    if (!self || !self->playing_) return;
    self->drain();
    self->stop();
    if (auto d = self->delegate_.lock()) d->audioPlayerDidFinishPlaying(*self, true);
  });
  return true;
}

// Hands the sink every sample due by now.
void AudioPlayer::drain() {
  if (!playing_) return;
  double elapsed = std::chrono::duration<double>(MainLoop::main().now() - start_).count();
  // Counts whole frames only: 0.25 s at 8000 Hz stereo gives 2000 frames, 4000 samples; the 1e-6
  // keeps a product such as 1999.9999 from truncating a frame short.
  auto due = std::min(samples_.size(),
                      static_cast<size_t>(elapsed * rate_ + 1e-6) * static_cast<size_t>(channels_));
  if (due <= played_) return;
  if (metering_) power_ = averagePowerDb(samples_.data() + played_, due - played_);
  if (fake().sink) fake().sink->write(samples_.data() + played_, due - played_, rate_, channels_);
  played_ = due;
}

// played_ is kept, so a later play resumes where this stopped.
void AudioPlayer::stop() {
  playing_ = false;
  if (tick_) tick_->invalidate();
  if (end_) end_->invalidate();
  tick_.reset();
  end_.reset();
}

void AudioPlayer::updateMeters() {}

float AudioPlayer::averagePowerForChannel(int channel) const {
  return metering_ && channel == 0 ? power_ : -160.0f;
}

// Drains first so sound up to the interruption reaches the sink.
void AudioPlayer::beginInterruption() {
  drain();
  stop();
  if (auto d = delegate_.lock()) d->audioPlayerBeginInterruption(*this);
}

void AudioPlayer::endInterruption() {
  if (auto d = delegate_.lock()) d->audioPlayerEndInterruption(*this);
}

}  // namespace ql::platform
