// The voice converter against Debian's ffmpeg on the same 60-second WAV: ours encodes file to
// file in process, the baseline runs ffmpeg's libopencore_amrnb encoder as a child process. The
// goal is a ratio (ours / ffmpeg) of at most 1.0; it is printed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>

#include "media/VoiceConverter.h"

namespace {

namespace fs = std::filesystem;

struct Files {
  fs::path dir, wav, ours, theirs;
  double oursSeconds = 0, theirsSeconds = 0;
  int oursRuns = 0, theirsRuns = 0;
  Files() {
    dir = fs::temp_directory_path() / ("ql_voice_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    wav = dir / "in.wav";
    ours = dir / "ours.amr";
    theirs = dir / "theirs.amr";
    const uint32_t samples = 8000 * 60, bytes = samples * 2;
    std::string out = "RIFF";
    auto put32 = [&out](uint32_t v) {
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto put16 = [&out](uint16_t v) {
      out.push_back(static_cast<char>(v));
      out.push_back(static_cast<char>(v >> 8));
    };
    put32(bytes + 36);
    out += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    out += "data";
    put32(bytes);
    for (uint32_t i = 0; i < samples; ++i)
      put16(static_cast<uint16_t>(static_cast<int16_t>(
          12000 * std::sin(2 * std::numbers::pi * (300 + (i / 800) % 40 * 20) * i / 8000.0))));
    std::ofstream(wav, std::ios::binary)
        .write(out.data(), static_cast<std::streamsize>(out.size()));
  }
  ~Files() {
    if (oursRuns && theirsRuns)
      std::cout << "wavToAmr / ffmpeg (60 s WAV): "
                << (oursSeconds / oursRuns) / (theirsSeconds / theirsRuns) << " (goal <= 1.0)\n";
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Files& files() {
  static Files f;
  return f;
}

void BM_WavToAmr(benchmark::State& state) {
  auto& f = files();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    int rc = ql::VoiceConverter::wavToAmr(f.wav.string(), f.ours.string());
    f.oursSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++f.oursRuns;
    if (rc != 0) state.SkipWithError("wavToAmr failed");
  }
}
BENCHMARK(BM_WavToAmr)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FfmpegBaseline(benchmark::State& state) {
  auto& f = files();
  std::string cmd = "ffmpeg -nostdin -y -v error -i '" + f.wav.string() +
                    "' -c:a libopencore_amrnb -ar 8000 -ac 1 -b:a 12.2k '" + f.theirs.string() +
                    "' >/dev/null 2>&1";
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    int rc = std::system(cmd.c_str());
    f.theirsSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++f.theirsRuns;
    if (rc != 0) state.SkipWithError("ffmpeg with libopencore_amrnb is missing");
  }
}
BENCHMARK(BM_FfmpegBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
