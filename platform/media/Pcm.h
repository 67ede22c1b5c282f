#pragma once
// What stands in for the microphone and the speaker: a source of 16-bit mono samples that the
// recorder pulls as the clock moves (a tone, silence, samples from a file), and a sink that the
// player drains samples into.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace ql::platform {

class PcmSource {
 public:
  virtual ~PcmSource() = default;
  // Fills `out` with the next `count` samples at `sampleRate`.
  virtual void read(int16_t* out, size_t count, int sampleRate) = 0;

  // A sine tone; amplitude 0-1 of full scale.
  static std::shared_ptr<PcmSource> tone(double frequency, double amplitude = 0.5);
  static std::shared_ptr<PcmSource> silence();
  // The samples in order, then silence.
  static std::shared_ptr<PcmSource> samples(std::vector<int16_t> samples);
  // The samples of a 16-bit mono WAV file (silence when it cannot be read).
  static std::shared_ptr<PcmSource> wavFile(const std::filesystem::path& path);
};

class PcmSink {
 public:
  virtual ~PcmSink() = default;
  virtual void write(const int16_t* samples, size_t count, int sampleRate, int channels) = 0;
};

// A sink that keeps everything it is given.
class RecordingPcmSink : public PcmSink {
 public:
  void write(const int16_t* samples, size_t count, int sampleRate, int channels) override;
  std::vector<int16_t> samples() const;
  int sampleRate() const;

 private:
  mutable std::mutex mutex_;
  std::vector<int16_t> samples_;
  int rate_ = 0;
};

// The 16-bit PCM WAV files the stand-ins read: chunks read by their declared sizes.
struct WavData {
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  int format = 0;  // 1: PCM
  std::vector<int16_t> samples;
};
// None unless it is a readable 16-bit PCM WAV.
std::unique_ptr<WavData> readWavFile(const std::filesystem::path& path);
// A 44-byte header and the samples; false when the file cannot be written.
bool writeWavFile(const std::filesystem::path& path, const std::vector<int16_t>& samples,
                  int sampleRate, int channels = 1);
// Average power of the samples in dB of full scale (-160 for silence).
float averagePowerDb(const int16_t* samples, size_t count);

}  // namespace ql::platform
