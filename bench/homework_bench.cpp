// A picked 4032 x 3024 picture made into the homework composer's two files
// (`SendHomeworkController::savePicture`: 480 wide at quality 0.3 and within 240 x 240 at 0.6,
// written into a new folder) beside a baseline that scales the same pixels to the same sizes with
// libswscale's area filter and encodes them at the same qualities with libjpeg-turbo, writing the
// same two files. "vs_direct" is the subject's time over the baseline's, timed interleaved in one
// run; the goal is at most 2. The composer does this on the main loop when a picture is picked.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <unistd.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/Interleaved.h"
#include "foundation/FileUtil.h"
#include "messages/compose/SendHomeworkController.h"
#include "platform/sandbox/Sandbox.h"

namespace {

namespace fs = std::filesystem;
using ql::ui::Image;
using ql::ui::ImagePtr;

constexpr int kWidth = 4032, kHeight = 3024;
fs::path benchRoot;
ImagePtr picture;

void cleanUp() {
  std::error_code ec;
  fs::remove_all(benchRoot, ec);
}

void setUpOnce() {
  if (picture) return;
  benchRoot = fs::temp_directory_path() / ("ql-homework-bench-" + std::to_string(::getpid()));
  fs::remove_all(benchRoot);
  ql::platform::Sandbox::current().setRoot(benchRoot);
  std::atexit(cleanUp);
  std::vector<uint8_t> px(static_cast<size_t>(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * kWidth + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / kWidth);
      p[1] = static_cast<uint8_t>(y * 255 / kHeight);
      p[2] = static_cast<uint8_t>((x ^ y) & 0xff);
      p[3] = 255;
    }
  }
  picture = Image::fromPixels(kWidth, kHeight, std::move(px));
}

void subject() {
  auto files = ql::SendHomeworkController::savePicture("bench", picture);
  if (!files) std::abort();
  benchmark::DoNotOptimize(files->small);
  fs::remove_all(ql::FileUtil::documents() / "bench");
}

std::vector<uint8_t> areaScaled(int w, int h) {
  SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_RGBA, w, h, AV_PIX_FMT_RGBA,
                                   SWS_AREA, nullptr, nullptr, nullptr);
  if (!sws) std::abort();
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  const uint8_t* src[] = {picture->pixels().data()};
  const int srcStride[] = {kWidth * 4};
  uint8_t* dst[] = {out.data()};
  const int dstStride[] = {w * 4};
  sws_scale(sws, src, srcStride, 0, kHeight, dst, dstStride);
  sws_freeContext(sws);
  return out;
}

void writeJpeg(const std::vector<uint8_t>& px, int w, int h, const fs::path& path, int quality) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t stride = static_cast<size_t>(w) * 4;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(&px[cinfo.next_scanline * stride]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  if (std::fclose(f) != 0) std::abort();
}

// The same sizes as the subject's: 480 x 360 and, fitted into 240 x 240, 240 x 180.
void baseline() {
  const fs::path folder = benchRoot / "direct" / "upload" / "f";
  fs::create_directories(folder);
  writeJpeg(areaScaled(480, 360), 480, 360, folder / "p_big.jpg", 30);
  writeJpeg(areaScaled(240, 180), 240, 180, folder / "p.jpg", 60);
  fs::remove_all(benchRoot / "direct");
}

void BM_HomeworkPicture(benchmark::State& state) {
  setUpOnce();
  for (auto _ : state) subject();
  state.counters["vs_direct"] = ql::bench::interleavedRatio(subject, baseline, 5);
}
BENCHMARK(BM_HomeworkPicture)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Baseline_HomeworkPicture(benchmark::State& state) {
  setUpOnce();
  for (auto _ : state) baseline();
}
BENCHMARK(BM_Baseline_HomeworkPicture)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
