/*
 * Resizes and crops pictures by their point size: compress fits a picture to a width or into a
 * box, and cutImage makes a centred square, each drawing through drawInRect, which turns the
 * picture upright and resamples it. Target sizes are computed in 64 bits and checked against the
 * decoder's pixel limit before anything is drawn. Refused sizes return the input picture as it is.
 */
#include "media/ImageUtil.h"

#include <cstdint>

#include "foundation/CompatibilityUtil.h"

namespace ql {

namespace {

struct Points {
  int32_t w = 0, h = 0;
};

Points pointsOf(const ui::Image& image) {
  auto s = image.size();
  // Point sizes are truncated to whole numbers, so a 100.7-pt width counts as 100.
  return {static_cast<int32_t>(s.width), static_cast<int32_t>(s.height)};
}

// a * b / c, multiplied first, truncated toward zero.
int32_t scaled(int32_t a, int32_t b, int32_t c) {
  // The product is taken in 64 bits, so 40000 * 40000 cannot overflow before the division;
  // scaled(100, 3000, 4000) is 75.
  return static_cast<int32_t>(static_cast<int64_t>(a) * b / c);
}

bool unusable(const ui::ImagePtr& image, Points p) { return !image || p.w <= 0 || p.h <= 0; }

// A drawing larger than the decoder would accept is refused before it is allocated: the sizes
// come from the picture's own (outside) dimensions, and a square cut of a long strip grows.
bool beyondPixelLimit(int64_t width, int64_t height) {
  return width * height > static_cast<int64_t>(ui::DecodeOptions{}.maxPixels);
}

// What the keep-and-crop branches crop: the upright picture at scale 1 (itself when it already is).
ui::ImagePtr uprightAtScale1(const ui::ImagePtr& image, Points p) {
  if (image->orientation() == ui::ImageOrientation::Up && image->scale() == 1 &&
      image->pixelWidth() == p.w && image->pixelHeight() == p.h)
    return image;
  return ImageUtil::drawInRect(image, p.w, p.h);
}

ui::ImagePtr cropOf(const ui::ImagePtr& image, int x, int y, int w, int h) {
  if (!image) return nullptr;
  auto out = image->crop({static_cast<double>(x), static_cast<double>(y), static_cast<double>(w),
                          static_cast<double>(h)});
  // The cut is marked upright, as both callers pass pictures that are already upright.
  return out ? out->withOrientation(ui::ImageOrientation::Up) : nullptr;
}

}  // namespace

ui::ImagePtr ImageUtil::drawInRect(const ui::ImagePtr& image, int width, int height) {
  if (!image || width <= 0 || height <= 0 || beyondPixelLimit(width, height)) return image;
  // A picture with no pixel data gives a clear picture of the asked size.
  if (!image->hasPixels())
    return ui::Image::withColor(ui::Color::clear(), {double(width), double(height)});
  // An upright picture is resampled as it is: turning it first would only copy its pixels.
  if (image->orientation() == ui::ImageOrientation::Up) return image->resampled(width, height);
  return image->fixedOrientation()->resampled(width, height);
}

ui::ImagePtr ImageUtil::compress(const ui::ImagePtr& image, int newWidth) {
  if (!image) return image;
  Points p = pointsOf(*image);
  if (unusable(image, p) || newWidth <= 0 || p.w <= newWidth) return image;
  // Keeps the aspect ratio: 4000 x 3000 at newWidth 1000 becomes 1000 x 750.
  return drawInRect(image, newWidth, scaled(newWidth, p.h, p.w));
}

ui::ImagePtr ImageUtil::compress(const ui::ImagePtr& image, int W, int H) {
  if (!image) return image;
  Points p = pointsOf(*image);
  if (unusable(image, p) || W <= 0 || H <= 0) return image;
  if (p.w <= W && p.h <= H) return image;
  double r = static_cast<double>(p.h) / p.w;
  // Ratios from 1/3 to 3 are scaled whole, by width when the picture is too wide, otherwise by
  // height: 4000 x 3000 into 1000 x 1000 gives 1000 x 750.
  if (r >= 1.0 / 3 && r <= 3) {
    if (p.w > W) return drawInRect(image, W, scaled(W, p.h, p.w));
    return drawInRect(image, scaled(H, p.w, p.h), H);
  }
  // Tall strips are scaled to a third of W and cut to their top H: 600 x 3000 into 900 x 900 draws
  // 300 x 1500, then keeps 300 x 900.
  if (r > 3) {
    int32_t W3 = W / 3;
    if (W3 <= 0) return image;
    if (p.w > W3) {
      const int32_t h = scaled(W3, p.h, p.w);
      if (beyondPixelLimit(W3, h)) return image;
      return cropOf(drawInRect(image, W3, h), 0, 0, W3, H);
    }
    return cropOf(uprightAtScale1(image, p), 0, 0, p.w, H);
  }
  // Wide strips mirror this: scaled to a third of H in height, and their left W kept.
  int32_t H3 = H / 3;
  if (H3 <= 0) return image;
  if (p.h > H3) {
    const int32_t w = scaled(H3, p.w, p.h);
    if (beyondPixelLimit(w, H3)) return image;
    return cropOf(drawInRect(image, w, H3), 0, 0, W, H3);
  }
  return cropOf(uprightAtScale1(image, p), 0, 0, W, p.h);
}

ui::ImagePtr ImageUtil::cutImage(const ui::ImagePtr& image, int S) {
  if (!image) return image;
  Points p = pointsOf(*image);
  if (unusable(image, p) || S <= 0) return image;
  if (p.w == S && p.h == S) return image;
  // The shorter side becomes S: 400 x 300 at S = 150 draws 200 x 150, then x = 25 cuts out the
  // centre 150 x 150.
  int32_t nw = S, nh = S;
  if (p.w > p.h)
    nw = scaled(S, p.w, p.h);
  else if (p.w < p.h)
    nh = scaled(S, p.h, p.w);
  if (beyondPixelLimit(nw, nh)) return image;
  auto drawn = drawInRect(image, nw, nh);
  int32_t x = nw > nh ? (nw - S) / 2 : 0;
  int32_t y = nw < nh ? (nh - S) / 2 : 0;
  return cropOf(drawn, x, y, S, S);
}

ui::ImagePtr ImageUtil::createImageWithColor(const ui::Color& color) {
  return ui::Image::withColor(color, {1, 1}, 1);
}

ui::ImagePtr ImageUtil::fixImageOrientation(const ui::ImagePtr& image) {
  return CompatibilityUtil::fixImageOrientation(image);
}

}  // namespace ql
