#pragma once
// Helpers shared by the media tests: byte files, WAV building, the independent checkers run as
// child processes, and a tone detector. Test code only.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace ql::test {

inline std::string readBytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}
inline void put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v));
  s.push_back(static_cast<char>(v >> 8));
}
inline uint32_t get32(const std::string& s, size_t at) {
  auto p = reinterpret_cast<const unsigned char*>(s.data() + at);
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint16_t get16(const std::string& s, size_t at) {
  auto p = reinterpret_cast<const unsigned char*>(s.data() + at);
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline std::vector<int16_t> toneSamples(size_t n, double freq = 440, double amp = 0.5,
                                        int rate = 8000) {
  std::vector<int16_t> v(n);
  for (size_t i = 0; i < n; ++i)
    v[i] = static_cast<int16_t>(
        std::lround(32767 * amp * std::sin(2 * std::numbers::pi * freq * double(i) / rate)));
  return v;
}

inline std::vector<int16_t> samplesOf(const std::string& bytes, size_t from) {
  std::vector<int16_t> v;
  for (size_t i = from; i + 1 < bytes.size(); i += 2)
    v.push_back(static_cast<int16_t>(get16(bytes, i)));
  return v;
}

// Power of one frequency (Goertzel).
inline double tonePower(const std::vector<int16_t>& s, double freq, int rate = 8000) {
  double k = 2 * std::cos(2 * std::numbers::pi * freq / rate), s1 = 0, s2 = 0;
  for (int16_t x : s) {
    double s0 = x + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// The strongest of 100, 110, ... 2000 Hz.
inline double dominantFrequency(const std::vector<int16_t>& s) {
  double best = 0, bestPower = -1;
  for (double f = 100; f <= 2000; f += 10)
    if (double p = tonePower(s, f); p > bestPower) {
      bestPower = p;
      best = f;
    }
  return best;
}

// A WAV with the given fmt chunk size and extra chunks before "data".
struct WavShape {
  int rate = 8000;
  int channels = 1;
  int bits = 16;
  uint32_t fmtSize = 16;
  std::string extraChunks;  // raw bytes placed between fmt and data
  bool withData = true;
};
inline std::string makeWav(const std::vector<int16_t>& samples, const WavShape& shape = {}) {
  std::string body;
  body += "WAVEfmt ";
  put32(body, shape.fmtSize);
  put16(body, 1);
  put16(body, static_cast<uint16_t>(shape.channels));
  put32(body, static_cast<uint32_t>(shape.rate));
  put32(body, static_cast<uint32_t>(shape.rate * shape.channels * shape.bits / 8));
  put16(body, static_cast<uint16_t>(shape.channels * shape.bits / 8));
  put16(body, static_cast<uint16_t>(shape.bits));
  for (uint32_t i = 16; i < shape.fmtSize; ++i) body.push_back(0);
  body += shape.extraChunks;
  if (shape.withData) {
    body += "data";
    put32(body, static_cast<uint32_t>(samples.size() * 2));
    for (int16_t s : samples) put16(body, static_cast<uint16_t>(s));
  }
  std::string out = "RIFF";
  put32(out, static_cast<uint32_t>(body.size()));
  return out + body;
}

// Runs a shell command (our own temp paths only) and returns its stdout; stderr is dropped.
inline std::string run(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  int rc = ::pclose(p);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

inline std::string shellQuoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// Samples that Debian's ffmpeg decodes from a file, as 16-bit mono at 8 kHz.
inline std::vector<int16_t> ffmpegDecode(const std::filesystem::path& in) {
  auto raw = in.string() + ".ffmpeg.raw";
  run("ffmpeg -nostdin -v error -y -i " + shellQuoted(in) +
      " -f s16le -acodec pcm_s16le -ar 8000 -ac 1 " + shellQuoted(raw));
  return samplesOf(readBytes(raw), 0);
}

}  // namespace ql::test
