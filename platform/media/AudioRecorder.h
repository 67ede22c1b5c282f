#pragma once
// The microphone: records linear PCM from the process's PCM source into a WAV file, capturing as
// much sound as the main loop's clock moves between record and stop. A recording for a duration
// ends by itself on that clock. It meters average power and tells its delegate of the finish
// (inside stop(), or at the limit) and of interruptions. Main loop only.
//
// The recording fake is built in: tests choose the source, make the next create, prepare or
// record fail, interrupt the current recorder and read every recorder made.
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/loop/MainLoop.h"
#include "platform/media/Pcm.h"

namespace ql::platform {

class AudioRecorder;

class AudioRecorderDelegate {
 public:
  virtual ~AudioRecorderDelegate() = default;
  virtual void audioRecorderDidFinishRecording(AudioRecorder&, bool /*successfully*/) {}
  virtual void audioRecorderBeginInterruption(AudioRecorder&) {}
  virtual void audioRecorderEndInterruption(AudioRecorder&) {}
};

// The recorder's settings by meaning (the platform's keys in comments).
struct AudioRecorderSettings {
  double sampleRate = 8000.0;  // AVSampleRateKey
  bool linearPCM = true;       // AVFormatIDKey 'lpcm'
  int bitDepth = 16;           // AVLinearPCMBitDepthKey
  int channels = 1;            // AVNumberOfChannelsKey
  int quality = 96;            // AVEncoderAudioQualityKey (high)
};

class AudioRecorder : public std::enable_shared_from_this<AudioRecorder> {
 public:
  using Ptr = std::shared_ptr<AudioRecorder>;
  // None for settings the stand-in cannot record (only linear PCM, 16 bit, mono) or a forced
  // failure.
  static Ptr create(const std::filesystem::path& wavPath, const AudioRecorderSettings& settings);
  ~AudioRecorder();

  void setDelegate(std::weak_ptr<AudioRecorderDelegate> d) { delegate_ = std::move(d); }
  void setMeteringEnabled(bool on) { metering_ = on; }
  // Creates the file; false when it cannot be written.
  bool prepareToRecord();
  bool record();
  bool recordForDuration(double seconds);
  // Captures up to now, writes the file and tells the delegate; nothing when not recording.
  void stop();
  bool isRecording() const { return recording_; }
  // Seconds captured so far.
  double currentTime() const;
  void updateMeters();
  // dB of full scale over the sound since the previous meter update; -160 without metering.
  float averagePowerForChannel(int channel) const;
  const std::filesystem::path& url() const { return path_; }

  // The fake's controls.
  static void setInputSource(std::shared_ptr<PcmSource> source);
  enum class Failure { None, Create, Prepare, Record };
  static void failNext(Failure f);
  static Ptr last();
  static size_t createdCount();
  // No sink or source, no failure planned, nothing made, as at process start.
  static void reset();
  void beginInterruption();
  void endInterruption();
  int finishCount() const { return finishes_; }

 private:
  void capture();
  void finish(bool ok);
  std::filesystem::path path_;
  AudioRecorderSettings settings_;
  std::weak_ptr<AudioRecorderDelegate> delegate_;
  std::shared_ptr<PcmSource> source_;
  std::vector<int16_t> samples_;
  std::vector<int16_t> meterWindow_;
  TimePoint since_{};
  uint64_t capturedNs_ = 0;  // clock time captured so far
  TimerPtr limit_;
  bool prepared_ = false, recording_ = false, metering_ = false, interrupted_ = false;
  float power_ = -160;
  int finishes_ = 0;
};

}  // namespace ql::platform
