// Resampling of a bitmap: separable, in premultiplied alpha so transparent pixels do not darken
// their neighbours.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/Image.h"

namespace ql::ui {

namespace {

struct Tap {
  int index;
  float weight;
};

// For every output position the source positions and weights: box coverage when shrinking,
// linear interpolation between pixel centres when growing.
std::vector<std::vector<Tap>> taps(int in, int out) {
  std::vector<std::vector<Tap>> t(static_cast<size_t>(out));
  double ratio = static_cast<double>(in) / out;
  for (int o = 0; o < out; ++o) {
    auto& list = t[static_cast<size_t>(o)];
    if (ratio >= 1) {
      double a = o * ratio, b = (o + 1) * ratio;
      for (int i = static_cast<int>(std::floor(a)); i < std::min<double>(in, std::ceil(b)); ++i) {
        double cover = std::min<double>(b, i + 1) - std::max<double>(a, i);
        if (cover > 1e-9) list.push_back({i, static_cast<float>(cover / ratio)});
      }
    } else {
      double c = (o + 0.5) * ratio - 0.5;
      int i0 = static_cast<int>(std::floor(c));
      double f = c - i0;
      int lo = std::clamp(i0, 0, in - 1), hi = std::clamp(i0 + 1, 0, in - 1);
      list.push_back({lo, static_cast<float>(1 - f)});
      list.push_back({hi, static_cast<float>(f)});
    }
  }
  return t;
}

}  // namespace

ImagePtr Image::resampled(int width, int height) const {
  if (pixels_.empty() || width < 1 || height < 1) return nullptr;
  const int W = width_, H = height_;
  if (W == width && H == height) return fromPixels(W, H, pixels_, 1, orientation_);
  // The horizontal pass reads the bytes and premultiplies each tap as it goes: a whole
  // premultiplied copy of a large photo would cost more than the pass itself.
  auto tx = taps(W, width), ty = taps(H, height);
  std::vector<float> mid(static_cast<size_t>(width) * H * 4, 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < width; ++x) {
      float* d = &mid[(static_cast<size_t>(y) * width + x) * 4];
      for (const auto& t : tx[static_cast<size_t>(x)]) {
        const uint8_t* s = &pixels_[(static_cast<size_t>(y) * W + t.index) * 4];
        const float a = s[3] / 255.0f;
        for (int c = 0; c < 3; ++c) d[c] += s[c] * a * t.weight;
        d[3] += static_cast<float>(s[3]) * t.weight;
      }
    }
  std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (const auto& t : ty[static_cast<size_t>(y)]) {
        const float* s = &mid[(static_cast<size_t>(t.index) * width + x) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += s[c] * t.weight;
      }
      uint8_t* d = &out[(static_cast<size_t>(y) * width + x) * 4];
      float a = std::clamp(acc[3], 0.0f, 255.0f);
      d[3] = static_cast<uint8_t>(std::lround(a));
      for (int c = 0; c < 3; ++c)
        d[c] = a > 0
                   ? static_cast<uint8_t>(std::clamp(std::lround(acc[c] / (a / 255.0f)), 0L, 255L))
                   : 0;
    }
  return fromPixels(width, height, std::move(out), 1, orientation_);
}

}  // namespace ql::ui
