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

#include "bench/ChildBaseline.h"
#include "media/VoiceConverter.h"

namespace {

namespace fs = std::filesystem;

// Built on first use through files(), in the tally's directory. It writes one 16-bit mono PCM WAV
// that both encoders read.
struct Files {
  ql::bench::ChildBaseline tally{"voice", "wavToAmr / ffmpeg (60 s WAV)"};
  fs::path dir = tally.dir(), wav, ours, theirs;
  Files() {
    wav = dir / "in.wav";
    ours = dir / "ours.amr";
    theirs = dir / "theirs.amr";
    // 60 s at 8,000 samples per second: 480,000 samples and 960,000 data bytes.
    const uint32_t samples = 8000 * 60, bytes = samples * 2;
    std::string out = "RIFF";
    auto put32 = [&out](uint32_t v) {
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto put16 = [&out](uint16_t v) {
      out.push_back(static_cast<char>(v));
      out.push_back(static_cast<char>(v >> 8));
    };
    // The RIFF size counts everything after its own field: the 36 header bytes that follow plus
    // the data.
    put32(bytes + 36);
    out += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    // The byte rate of 16,000 is 8,000 samples times 2 bytes. It is followed by a block size of 2
    // and 16 bits per sample.
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    out += "data";
    put32(bytes);
    // The tone moves every 800 samples (0.1 s) through 300 + 20·k Hz for k from 0 to 39, and
    // repeats every 4 s. For example, sample 8,000 falls in step 10, which is 500 Hz.
    for (uint32_t i = 0; i < samples; ++i)
      put16(static_cast<uint16_t>(static_cast<int16_t>(
          12000 * std::sin(2 * std::numbers::pi * (300 + (i / 800) % 40 * 20) * i / 8000.0))));
    std::ofstream(wav, std::ios::binary)
        .write(out.data(), static_cast<std::streamsize>(out.size()));
  }
};

Files& files() {
  static Files f;
  return f;
}

void BM_WavToAmr(benchmark::State& state) {
  auto& f = files();
  for (auto _ : state) {
    bool ok = false;
    // Success means wavToAmr returned 0. Anything else skips the benchmark with an error.
    f.tally.ours([&] { return ql::VoiceConverter::wavToAmr(f.wav.string(), f.ours.string()) == 0; },
                 ok);
    if (!ok) state.SkipWithError("wavToAmr failed");
  }
}
BENCHMARK(BM_WavToAmr)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FfmpegBaseline(benchmark::State& state) {
  auto& f = files();
  std::string cmd = "ffmpeg -nostdin -y -v error -i '" + f.wav.string() +
                    "' -c:a libopencore_amrnb -ar 8000 -ac 1 -b:a 12.2k '" + f.theirs.string() +
                    "' >/dev/null 2>&1";
  for (auto _ : state) {
    bool ok = false;
    // Any nonzero exit from the shell command counts as a failure.
    f.tally.baseline([&] { return std::system(cmd.c_str()) == 0; }, ok);
    if (!ok) state.SkipWithError("ffmpeg with libopencore_amrnb is missing");
  }
}
BENCHMARK(BM_FfmpegBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
