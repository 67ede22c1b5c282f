// The movie writer against Debian's ffmpeg on the same 10 s of synthetic 640 x 480 frames (the
// camera's test pattern, raw RGBA) and 8 kHz mono sound, file to file with the camera's settings
// (H.264 Main 3.0 at 496640 bit/s, no B-frames, CABAC; AAC stereo 8 kHz at 16 kbit/s). Ours reads
// the raw files and feeds the writer in process; the baseline runs ffmpeg as a child process.
// Counters: frames per second (goal >= 30, a live camera's rate); the ratio ours / ffmpeg
// (goal <= 1.0: the same libraries do the work) is printed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

#include "bench/ChildBaseline.h"
#include "platform/loop/MainLoop.h"
#include "platform/media/CameraSource.h"
#include "platform/media/MovieWriter.h"

namespace {

namespace fs = std::filesystem;
using ql::platform::MainLoop;

constexpr int kWidth = 640, kHeight = 480, kFrames = 300, kRate = 8000;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 4;

struct Files {
  ql::bench::ChildBaseline tally{"video", "movie writer / ffmpeg (10 s, 640 x 480)"};
  fs::path dir = tally.dir(), frames, sound, ours, theirs;
  Files() {
    frames = dir / "frames.rgba";
    sound = dir / "sound.s16";
    ours = dir / "ours.mp4";
    theirs = dir / "theirs.mp4";
    std::ofstream f(frames, std::ios::binary);
    for (int i = 0; i < kFrames; ++i) {
      auto px = ql::platform::CameraSource::pattern(kWidth, kHeight, static_cast<uint64_t>(i));
      f.write(reinterpret_cast<const char*>(px.data()), static_cast<std::streamsize>(px.size()));
    }
    std::vector<int16_t> s(kRate * kFrames / 30);
    for (size_t i = 0; i < s.size(); ++i)
      s[i] = static_cast<int16_t>(9000 * std::sin(2 * std::numbers::pi * 440 * i / kRate));
    std::ofstream(sound, std::ios::binary)
        .write(reinterpret_cast<const char*>(s.data()), static_cast<std::streamsize>(s.size() * 2));
  }
};

Files& files() {
  static Files f;
  return f;
}

// One film through the writer, reading both raw files as it goes; false on any failure.
bool writeOurs(const Files& f) {
  auto& loop = MainLoop::main();
  loop.useManualClock();
  fs::remove(f.ours);
  auto writer = ql::platform::MovieWriter::create(f.ours.string());
  if (!writer || !writer->startRecording()) return false;
  writer->setWhenFull(ql::platform::MovieWriter::WhenFull::Wait);
  std::ifstream frames(f.frames, std::ios::binary), sound(f.sound, std::ios::binary);
  const auto start = loop.now();
  std::vector<int16_t> samples(kRate / 30);
  for (int i = 0; i < kFrames; ++i) {
    auto px = std::make_shared<std::vector<uint8_t>>(kFrameBytes);
    if (!frames.read(reinterpret_cast<char*>(px->data()), kFrameBytes)) return false;
    ql::platform::VideoFrame frame;
    frame.rgba = px;
    frame.width = kWidth;
    frame.height = kHeight;
    frame.region = {0, 0, kWidth, kHeight};
    frame.time = start + std::chrono::nanoseconds(int64_t{1'000'000'000} * i / 30);
    frame.index = static_cast<uint64_t>(i);
    writer->newFrame(frame);
    sound.read(reinterpret_cast<char*>(samples.data()),
               static_cast<std::streamsize>(samples.size() * 2));
    writer->processAudio(samples.data(), static_cast<size_t>(sound.gcount() / 2), kRate);
  }
  bool done = false, ok = false;
  writer->finishRecording([&](bool success, const std::string&) {
    done = true;
    ok = success;
  });
  loop.runUntil([&] { return done; }, std::chrono::seconds(120));
  return ok;
}

void BM_MovieWriter(benchmark::State& state) {
  auto& f = files();
  for (auto _ : state) {
    bool ok = false;
    state.counters["fps"] = kFrames / f.tally.ours([&] { return writeOurs(f); }, ok);
    if (!ok) state.SkipWithError("the movie writer failed");
  }
}
BENCHMARK(BM_MovieWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Baseline_MovieWriter(benchmark::State& state) {
  auto& f = files();
  const std::string cmd =
      "ffmpeg -nostdin -y -v error -f rawvideo -pix_fmt rgba -s 640x480 -r 30 -i '" +
      f.frames.string() + "' -f s16le -ar 8000 -ac 1 -i '" + f.sound.string() +
      "' -c:v libx264 -preset veryfast -profile:v main -level 3.0 -b:v 496640 -bf 0 "
      "-x264-params cabac=1 -threads 2 -pix_fmt yuv420p -c:a aac -ar 8000 -ac 2 -b:a 16000 '" +
      f.theirs.string() + "' >/dev/null 2>&1";
  for (auto _ : state) {
    bool ok = false;
    state.counters["fps"] =
        kFrames / f.tally.baseline([&] { return std::system(cmd.c_str()) == 0; }, ok);
    if (!ok) state.SkipWithError("ffmpeg with libx264 is missing");
  }
}
BENCHMARK(BM_Baseline_MovieWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
