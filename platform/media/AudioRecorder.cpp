/*
 * Records from the process's PCM source by clock time. capture turns main-loop time since the last
 * capture into samples read from the source, appending them to the recording and to a meter
 * window. finish writes the WAV and tells the delegate. A process-wide fake state, cleared by
 * reset, holds the source, one planned failure, the newest recorder (weakly) and a creation count.
 */
#include "platform/media/AudioRecorder.h"

#include <fstream>

namespace ql::platform {

namespace {
struct FakeState {
  std::shared_ptr<PcmSource> source;
  AudioRecorder::Failure failure = AudioRecorder::Failure::None;
  std::weak_ptr<AudioRecorder> last;
  size_t created = 0;
};
FakeState& fake() {
  static FakeState s;
  return s;
}
// A planned failure fires only at the step it names and is then cleared, so a planned Prepare
// failure outlives a create made before it.
bool takeFailure(AudioRecorder::Failure f) {
  if (fake().failure != f) return false;
  fake().failure = AudioRecorder::Failure::None;
  return true;
}
}  // namespace

void AudioRecorder::setInputSource(std::shared_ptr<PcmSource> source) {
  fake().source = std::move(source);
}
void AudioRecorder::failNext(Failure f) { fake().failure = f; }
AudioRecorder::Ptr AudioRecorder::last() { return fake().last.lock(); }
size_t AudioRecorder::createdCount() { return fake().created; }
void AudioRecorder::reset() { fake() = FakeState(); }

AudioRecorder::Ptr AudioRecorder::create(const std::filesystem::path& wavPath,
                                         const AudioRecorderSettings& settings) {
  if (takeFailure(Failure::Create)) return nullptr;
  if (!settings.linearPCM || settings.bitDepth != 16 || settings.channels != 1 ||
      settings.sampleRate < 1000 || settings.sampleRate > 48000)
    return nullptr;
  auto r = std::make_shared<AudioRecorder>();
  r->path_ = wavPath;
  r->settings_ = settings;
  // Without a chosen source the recorder captures silence.
  r->source_ = fake().source ? fake().source : PcmSource::silence();
  fake().last = r;
  ++fake().created;
  return r;
}

AudioRecorder::~AudioRecorder() {
  if (limit_) limit_->invalidate();
}

bool AudioRecorder::prepareToRecord() {
  if (takeFailure(Failure::Prepare)) return false;
  std::ofstream f(path_, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  prepared_ = true;
  return true;
}

bool AudioRecorder::record() { return recordForDuration(0); }

bool AudioRecorder::recordForDuration(double seconds) {
  // A second call while recording succeeds without restarting the clock or setting a limit.
  if (recording_) return true;
  if (takeFailure(Failure::Record)) return false;
  if (!prepared_ && !prepareToRecord()) return false;
  recording_ = true;
  since_ = MainLoop::main().now();
  if (seconds > 0) {
    std::weak_ptr<AudioRecorder> weak = shared_from_this();
    // recording_ and since_ were just set, so currentTime() is only the time captured before: with
    // 2 s captured, recordForDuration(5) sets a 3 s timer.
    double left = seconds - currentTime();
    limit_ = MainLoop::main().schedule(left, false, [weak](Timer&) {
      // Captures up to the limit before the file is written.
      if (auto self = weak.lock(); self && self->recording_) {
        self->capture();
        self->finish(true);
      }
    });
  }
  return true;
}

double AudioRecorder::currentTime() const {
  uint64_t ns = capturedNs_;
  // Time spent interrupted adds nothing.
  if (recording_ && !interrupted_)
    ns += static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(MainLoop::main().now() - since_)
            .count());
  return static_cast<double>(ns) / 1e9;
}

// Pulls from the source the samples for the clock time since the last capture.
void AudioRecorder::capture() {
  if (!recording_ || interrupted_) return;
  auto now = MainLoop::main().now();
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now - since_).count();
  if (ns <= 0) return;
  const auto rate = static_cast<uint64_t>(settings_.sampleRate);
  // Sample counts come from the total captured time, so fractions carry over: at 8000 Hz, two
  // captures of 100 µs give 0 and then 1 sample, where each alone would give 0.
  uint64_t before = capturedNs_ * rate / 1'000'000'000ull;
  capturedNs_ += static_cast<uint64_t>(ns);
  uint64_t after = capturedNs_ * rate / 1'000'000'000ull;
  // since_ moves on even when no whole sample is due; capturedNs_ keeps the fraction.
  since_ = now;
  size_t n = after - before;
  if (n == 0) return;
  size_t at = samples_.size();
  samples_.resize(at + n);
  source_->read(samples_.data() + at, n, static_cast<int>(rate));
  meterWindow_.insert(meterWindow_.end(), samples_.begin() + static_cast<long>(at), samples_.end());
}

void AudioRecorder::updateMeters() {
  // Captures first so the meter includes sound up to now.
  capture();
  power_ = averagePowerDb(meterWindow_.data(), meterWindow_.size());
  meterWindow_.clear();
}

float AudioRecorder::averagePowerForChannel(int channel) const {
  return metering_ && channel == 0 ? power_ : -160.0f;
}

void AudioRecorder::stop() {
  if (!recording_) return;
  capture();
  finish(true);
}

void AudioRecorder::finish(bool ok) {
  recording_ = false;
  interrupted_ = false;
  if (limit_) limit_->invalidate();
  limit_.reset();
  // The file holds every sample this recorder has captured; a failed write reaches the delegate as
  // unsuccessful.
  bool written = writeWavFile(path_, samples_, static_cast<int>(settings_.sampleRate), 1);
  ++finishes_;
  if (auto d = delegate_.lock()) d->audioRecorderDidFinishRecording(*this, ok && written);
}

void AudioRecorder::beginInterruption() {
  capture();
  // Captured first, so the sound before the interruption counts; from here on, capture and
  // currentTime ignore the clock.
  interrupted_ = true;
  if (auto d = delegate_.lock()) d->audioRecorderBeginInterruption(*this);
}

void AudioRecorder::endInterruption() {
  interrupted_ = false;
  // Restarting since_ keeps the interrupted stretch out of the recording.
  since_ = MainLoop::main().now();
  if (auto d = delegate_.lock()) d->audioRecorderEndInterruption(*this);
}

}  // namespace ql::platform
