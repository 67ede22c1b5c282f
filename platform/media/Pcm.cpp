/*
 * Implements the sample sources the recorder pulls from, a sink that keeps what it is given, and
 * 16-bit PCM WAV reading and writing. Sources keep a running index, so successive reads continue
 * where the last stopped; wavFile builds on readWavFile and falls back to silence.
 */
#include "platform/media/Pcm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

namespace ql::platform {

namespace {

class ToneSource : public PcmSource {
 public:
  // Amplitude is clamped to 0-1, so 2.0 plays at full scale.
  ToneSource(double f, double a) : f_(f), a_(std::clamp(a, 0.0, 1.0)) {}
  void read(int16_t* out, size_t count, int sampleRate) override {
    // n_ runs across reads, so the phase continues; at 1000 Hz, 8000 Hz and amplitude 0.5, sample
    // 2 is 16383.5 * sin(pi/2), rounded to 16384.
    for (size_t i = 0; i < count; ++i, ++n_)
      out[i] = static_cast<int16_t>(
          std::lround(32767.0 * a_ *
                      std::sin(2 * std::numbers::pi * f_ * static_cast<double>(n_) / sampleRate)));
  }

 private:
  double f_, a_;
  uint64_t n_ = 0;
};

class SampleSource : public PcmSource {
 public:
  explicit SampleSource(std::vector<int16_t> s) : s_(std::move(s)) {}
  void read(int16_t* out, size_t count, int) override {
    for (size_t i = 0; i < count; ++i, ++n_) out[i] = n_ < s_.size() ? s_[n_] : 0;
  }

 private:
  std::vector<int16_t> s_;
  size_t n_ = 0;
};

uint32_t le32(const unsigned char* p) {
  // p[3] is widened before the shift, since shifting a promoted int of up to 255 left by 24 does
  // not fit a signed int.
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}
void put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v));
  s.push_back(static_cast<char>(v >> 8));
}

}  // namespace

std::shared_ptr<PcmSource> PcmSource::tone(double frequency, double amplitude) {
  return std::make_shared<ToneSource>(frequency, amplitude);
}
std::shared_ptr<PcmSource> PcmSource::silence() { return samples({}); }
std::shared_ptr<PcmSource> PcmSource::samples(std::vector<int16_t> s) {
  return std::make_shared<SampleSource>(std::move(s));
}
std::shared_ptr<PcmSource> PcmSource::wavFile(const std::filesystem::path& path) {
  auto wav = readWavFile(path);
  return samples(wav ? std::move(wav->samples) : std::vector<int16_t>{});
}

void RecordingPcmSink::write(const int16_t* s, size_t count, int sampleRate, int) {
  std::lock_guard lock(mutex_);
  // Samples accumulate across writes; the rate is the last one given, and channels are ignored.
  samples_.insert(samples_.end(), s, s + count);
  rate_ = sampleRate;
}
std::vector<int16_t> RecordingPcmSink::samples() const {
  std::lock_guard lock(mutex_);
  return samples_;
}
int RecordingPcmSink::sampleRate() const {
  std::lock_guard lock(mutex_);
  return rate_;
}

std::unique_ptr<WavData> readWavFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
    return nullptr;
  auto wav = std::make_unique<WavData>();
  bool haveFmt = false;
  size_t pos = 12;
  // Walks chunks by their declared sizes; fmt must come before data, other chunks are skipped, and
  // running out of chunks without data yields none.
  while (pos + 8 <= n) {
    uint32_t size = le32(p + pos + 4);
    size_t body = pos + 8;
    if (std::memcmp(p + pos, "fmt ", 4) == 0 && size >= 16 && body + 16 <= n) {
      wav->format = le16(p + body);
      wav->channels = le16(p + body + 2);
      wav->sampleRate = static_cast<int>(le32(p + body + 4));
      wav->bitsPerSample = le16(p + body + 14);
      haveFmt = true;
    } else if (std::memcmp(p + pos, "data", 4) == 0) {
      if (!haveFmt || wav->format != 1 || wav->bitsPerSample != 16 || wav->channels < 1)
        return nullptr;
      // A data size beyond the file is clamped to the bytes present, halved to 16-bit samples;
      // with several channels the values stay in file order.
      size_t len = std::min<size_t>(size, n - body) / 2;
      wav->samples.resize(len);
      for (size_t i = 0; i < len; ++i)
        wav->samples[i] = static_cast<int16_t>(le16(p + body + 2 * i));
      return wav;
    }
    // Chunk bodies of odd size are followed by one pad byte, so a 7-byte chunk advances 16 with
    // its header.
    pos = body + size + (size & 1);
  }
  return nullptr;
}

bool writeWavFile(const std::filesystem::path& path, const std::vector<int16_t>& samples,
                  int sampleRate, int channels) {
  std::string out;
  uint32_t len = static_cast<uint32_t>(samples.size() * 2);
  out += "RIFF";
  // RIFF size counts everything after its own 8 bytes: 36 more header bytes plus data; 8000 mono
  // samples give 16000 data bytes and 16036.
  put32(out, len + 36);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);
  put16(out, static_cast<uint16_t>(channels));
  put32(out, static_cast<uint32_t>(sampleRate));
  // Byte rate and block align for 2-byte samples: 8000 Hz mono gives 16000 and 2.
  put32(out, static_cast<uint32_t>(sampleRate * channels * 2));
  put16(out, static_cast<uint16_t>(channels * 2));
  put16(out, 16);
  out += "data";
  put32(out, len);
  for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(f);
}

float averagePowerDb(const int16_t* samples, size_t count) {
  if (count == 0) return -160.0f;
  double sum = 0;
  for (size_t i = 0; i < count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  double rms = std::sqrt(sum / static_cast<double>(count)) / 32768.0;
  // RMS is relative to 32768, so a constant 16384 gives 0.5, about -6.02 dB; near-zero signals
  // report the -160 floor.
  if (rms <= 1e-8) return -160.0f;
  return static_cast<float>(std::max(-160.0, 20 * std::log10(rms)));
}

}  // namespace ql::platform
