// The files of a nine-photo album entry: `ClassAlbumUtils::getClassAlbumPhotos` for nine
// 3000 x 4000 pictures beside a baseline that scales the same pictures to the same sizes (the
// screen kit's resampler, which both share) and encodes them at the same qualities with
// libjpeg-turbo directly, writing the same eighteen files into nested folders. "vs_direct" is
// the subject's time over the baseline's, timed interleaved in one run; the goal is at most 1.25.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "album/ClassAlbumUtils.h"
#include "bench/Interleaved.h"
#include "foundation/FileUtil.h"
#include "platform/sandbox/Sandbox.h"

namespace {

namespace fs = std::filesystem;
using ql::ui::Image;
using ql::ui::ImagePtr;

// Shared by setUpOnce, subject and baseline; both benchmarks use the same nine pictures.
constexpr int kPictures = 9;
fs::path benchRoot;
std::vector<ImagePtr> pictures;

// Registered with atexit; it passes an error_code so that a failed removal at exit does not throw.
void cleanUp() {
  std::error_code ec;
  fs::remove_all(benchRoot, ec);
}

// The empty check makes this run only once, whichever benchmark starts first. The sandbox root is
// set before any file work. Each picture takes 3000 * 4000 * 4 = 48,000,000 bytes, about 432 MB
// for all nine.
void setUpOnce() {
  if (!pictures.empty()) return;
  benchRoot = fs::temp_directory_path() / ("ql-album-bench-" + std::to_string(::getpid()));
  fs::remove_all(benchRoot);
  ql::platform::Sandbox::current().setRoot(benchRoot);
  std::atexit(cleanUp);
  for (int i = 0; i < kPictures; ++i) {
    const int w = 3000, h = 4000;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        // The i * 17 offset shifts the red ramp for each picture, so the nine pixel buffers
        // differ.
        p[0] = static_cast<uint8_t>((x + i * 17) * 255 / w);
        p[1] = static_cast<uint8_t>(y * 255 / h);
        p[2] = static_cast<uint8_t>((x ^ y) & 0xff);
        p[3] = 255;
      }
    }
    pictures.push_back(Image::fromPixels(w, h, std::move(px)));
  }
}

// Aborts unless the status is Written, so a failing call is never timed as a fast one. It then
// removes the "bench" folder under documents, so every run writes from scratch.
void subject() {
  auto out = ql::ClassAlbumUtils::getClassAlbumPhotos("bench", pictures);
  if (out.status != ql::ClassAlbumUtils::Photos::Status::Written) std::abort();
  benchmark::DoNotOptimize(out.pics);
  fs::remove_all(ql::FileUtil::documents() / "bench");
}

// Feeds the RGBA buffer straight to libjpeg-turbo through JCS_EXT_RGBA, one row at a time with a
// stride of width * 4. Aborts if the file cannot be opened or closed.
void writeJpeg(const Image& image, const fs::path& path, int quality) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = static_cast<JDIMENSION>(image.pixelWidth());
  cinfo.image_height = static_cast<JDIMENSION>(image.pixelHeight());
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const auto& px = image.pixels();
  const size_t stride = static_cast<size_t>(image.pixelWidth()) * 4;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(&px[cinfo.next_scanline * stride]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  if (std::fclose(f) != 0) std::abort();
}

// Because `folder /=` runs inside the loop, the folders nest as direct/f0/f1/…/f8, so picture n
// lands n + 1 levels deep. For the small file, 213 - 160 = 53 spare rows; the crop starts at row
// 26, leaving 27 below.
void baseline() {
  fs::path folder = benchRoot / "direct";
  int n = 0;
  for (const auto& picture : pictures) {
    folder /= "f" + std::to_string(n);
    fs::create_directories(folder);
    const std::string name = "p" + std::to_string(n++);
    writeJpeg(*picture->resampled(852, 1136), folder / (name + ".jpg"), 30);
    auto square = picture->resampled(160, 213)->crop({0, 26, 160, 160});
    if (!square) std::abort();
    writeJpeg(*square, folder / (name + "_small.jpg"), 60);
  }
  fs::remove_all(benchRoot / "direct");
}

void BM_ClassAlbumPhotos(benchmark::State& state) {
  setUpOnce();
  for (auto _ : state) subject();
  // Taken after the timed loop. It runs 4 rounds of subject then baseline, and a value above 1.0
  // means the subject was slower.
  state.counters["vs_direct"] = ql::bench::interleavedRatio(subject, baseline, 4);
}
// A fixed iteration count keeps the run short, since each iteration encodes nine large pictures.
BENCHMARK(BM_ClassAlbumPhotos)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Baseline_ClassAlbumPhotos(benchmark::State& state) {
  setUpOnce();
  for (auto _ : state) baseline();
}
BENCHMARK(BM_Baseline_ClassAlbumPhotos)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
