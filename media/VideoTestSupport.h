#pragma once
// Helpers shared by the video tests: films made by Debian's ffmpeg, ffprobe's reading of a film
// as JSON, a track header's matrix set by hand, and the average difference of two pictures.
// Test code only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "media/MediaTestSupport.h"
#include "platform/Json.h"
#include "platform/ui/Image.h"

namespace ql::test {

// Runs ffmpeg quietly with the arguments and the output path last; true when the file exists.
inline bool ffmpegMake(const std::string& arguments, const std::filesystem::path& out) {
  int status = -1;
  run("ffmpeg -nostdin -v error -y " + arguments + " " + shellQuoted(out), &status);
  return status == 0 && std::filesystem::exists(out);
}

// A film of `seconds` in the test pattern at `fps` frames a second with a sine tone: H.264 and
// AAC unless other codecs are named. A long film is cheaper to make and to convert at a few
// frames a second.
inline bool makeFilm(const std::filesystem::path& out, double seconds, int width = 160,
                     int height = 120, const std::string& codecs = "-c:v libx264 -c:a aac",
                     bool sound = true, int fps = 30) {
  std::string size = std::to_string(width) + "x" + std::to_string(height);
  std::string d = std::to_string(seconds);
  std::string in = "-f lavfi -i testsrc=s=" + size + ":r=" + std::to_string(fps) + ":d=" + d;
  if (sound) in += " -f lavfi -i sine=f=440:r=8000:d=" + d;
  return ffmpegMake(in + " -pix_fmt yuv420p " + codecs, out);
}

// One second of each colour in turn, no sound.
inline bool makeColourFilm(const std::filesystem::path& out,
                           const std::vector<std::string>& colours, double secondsEach = 1,
                           int width = 160, int height = 120) {
  std::string in, graph;
  for (size_t i = 0; i < colours.size(); ++i) {
    in += " -f lavfi -i color=c=" + colours[i] + ":s=" + std::to_string(width) + "x" +
          std::to_string(height) + ":r=30:d=" + std::to_string(secondsEach);
    graph += "[" + std::to_string(i) + "]";
  }
  graph += "concat=n=" + std::to_string(colours.size()) + ":v=1:a=0";
  return ffmpegMake(in + " -filter_complex '" + graph + "' -c:v libx264 -pix_fmt yuv420p", out);
}

// ffprobe's streams and format of a file (null when it cannot read it).
inline Json ffprobe(const std::filesystem::path& file, const std::string& extra = {}) {
  auto text = run("ffprobe -v error -show_streams -show_format " + extra + " -of json " +
                  shellQuoted(file));
  return Json::parse(text, nullptr, false);
}

inline Json streamOf(const Json& probe, const std::string& type) {
  if (probe.is_object() && probe.contains("streams"))
    for (const auto& s : probe["streams"])
      if (s.value("codec_type", "") == type) return s;
  return nullptr;
}

inline double number(const Json& j, const std::string& key) {
  if (!j.is_object() || !j.contains(key)) return -1;
  return j[key].is_string() ? std::atof(j[key].get<std::string>().c_str()) : j[key].get<double>();
}

// Writes a, b, c, d, tx, ty (16.16) into the first track header's matrix, as a phone would.
inline void setTrackMatrix(const std::filesystem::path& file, int a, int b, int c, int d,
                           int tx = 0, int ty = 0) {
  std::string bytes = readBytes(file);
  size_t at = bytes.find("tkhd");
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(bytes[at + 4], 0) << "version 0 header expected";
  size_t m = at - 4 + 48;
  auto put = [&](size_t i, int v) {
    uint32_t u = static_cast<uint32_t>(v) << 16;
    for (int k = 0; k < 4; ++k) bytes[m + i * 4 + k] = static_cast<char>(u >> (24 - 8 * k));
  };
  put(0, a);
  put(1, b);
  put(3, c);
  put(4, d);
  put(6, tx);
  put(7, ty);
  writeBytes(file, bytes);
}

// Mean absolute difference of the RGB channels of two pictures of one size (255: different sizes).
inline double pictureDifference(const ui::Image& x, const ui::Image& y) {
  if (x.pixelWidth() != y.pixelWidth() || x.pixelHeight() != y.pixelHeight()) return 255;
  double sum = 0;
  const auto &p = x.pixels(), &q = y.pixels();
  for (size_t i = 0; i < p.size(); i += 4)
    for (int c = 0; c < 3; ++c) sum += std::abs(int(p[i + c]) - int(q[i + c]));
  return sum / (static_cast<double>(p.size()) / 4 * 3);
}

// The average colour of a picture as 0xRRGGBB.
inline std::array<double, 3> averageColour(const ui::Image& img) {
  std::array<double, 3> sum{};
  const auto& p = img.pixels();
  for (size_t i = 0; i < p.size(); i += 4)
    for (int c = 0; c < 3; ++c) sum[c] += p[i + c];
  for (auto& s : sum) s /= static_cast<double>(p.size()) / 4;
  return sum;
}

}  // namespace ql::test
