/*
 * Images are RGBA bitmaps with a point scale and an orientation. Named images come from sizes
 * registered in memory, which have dimensions but no pixels, or from files in the bundle; both
 * kinds are cached by name. Variants such as resizable, tinted or reoriented images are new Image
 * objects. ImageContext is a software canvas: fill and draw both go through drawRegion, which
 * samples nearest-neighbour through the inverse transform and hands each pixel to blendPixel.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/log/Log.h"
#include "platform/sandbox/Sandbox.h"

namespace ql::ui {

namespace {
std::map<std::string, ImagePtr>& namedCache() {
  static std::map<std::string, ImagePtr> c;
  return c;
}
std::map<std::string, Size>& registered() {
  static std::map<std::string, Size> r;
  return r;
}

// A name the bundle can answer: a relative path without a ".." component and without a NUL, so
// that no name (many come from replies and stored records) reaches a file outside the bundle.
bool staysInBundle(const std::string& name) {
  // The caller must pass a non-empty name, which named checks first. Each slash-separated
  // component is compared to "..": "a/../b" is refused, while "a..b" and "a/.b" pass.
  if (name.front() == '/' || name.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    if (name.compare(start, slash - start, "..") == 0) return false;
    start = slash + 1;
  }
  return true;
}

bool swapsAxes(ImageOrientation o) {
  return o == ImageOrientation::Left || o == ImageOrientation::Right ||
         o == ImageOrientation::LeftMirrored || o == ImageOrientation::RightMirrored;
}
}  // namespace

// ---- construction

ImagePtr Image::fromPixels(int width, int height, std::vector<uint8_t> rgba, double scale,
                           ImageOrientation o) {
  // The buffer must hold exactly four bytes per pixel: 2 by 3 needs 24.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
    return nullptr;
  auto img = std::make_shared<Image>();
  img->width_ = width;
  img->height_ = height;
  img->scale_ = scale > 0 ? scale : 1;
  img->orientation_ = o;
  img->pixels_ = std::move(rgba);
  return img;
}

ImagePtr Image::withColor(const Color& c, Size size, double scale) {
  ImageContext ctx(size, scale, false);
  ctx.fill({0, 0, size.width, size.height}, c);
  return ctx.image();
}

void Image::registerNamed(const std::string& name, Size size) {
  registered()[name] = size;
  // Dropping the cached entry lets the next named call build the image at the new size.
  namedCache().erase(name);
}

bool Image::hasNamed(const std::string& name) { return named(name) != nullptr; }

ImagePtr Image::named(const std::string& name) {
  if (name.empty()) return nullptr;
  if (!staysInBundle(name)) {
    QL_LOGE("picture name refused: it leads out of the bundle");
    return nullptr;
  }
  auto& cache = namedCache();
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  ImagePtr img;
  if (auto r = registered().find(name); r != registered().end()) {
    img = std::make_shared<Image>();
    // A registered size is in points at scale 2, so 30 by 20 gives 60 by 40 pixels and size()
    // returns 30 by 20 again; the image carries no pixel data.
    img->scale_ = 2;
    img->width_ = static_cast<int>(r->second.width * 2);
    img->height_ = static_cast<int>(r->second.height * 2);
  } else {
    const auto& bundle = platform::Sandbox::current().bundle();
    // Candidates are tried in this order, high-resolution first; the bare name comes last, for
    // files that carry their own extension.
    for (auto [file, scale] : {std::pair{name + "@2x.png", 2.0},
                               {name + ".png", 1.0},
                               {name + ".jpg", 1.0},
                               {name, 1.0}}) {
      auto path = bundle / file;
      std::error_code ec;
      if (bundle.empty() || !std::filesystem::is_regular_file(path, ec)) continue;
      auto bytes = platform::readFile(path);
      if (!bytes) continue;
      DecodeOptions o;
      o.scale = scale;
      if (auto r = decode(*bytes, o)) img = r.image;
      // The first candidate that exists and reads ends the search, even when it fails to decode.
      break;
    }
  }
  // Failed lookups are not cached, so a later registration or file is found on the next call.
  if (img) {
    img->name_ = name;
    cache[name] = img;
  }
  return img;
}

// ---- properties and copies

Size Image::size() const {
  Size s{width_ / scale_, height_ / scale_};
  // Left and right orientations show the bitmap turned a quarter, so width and height trade
  // places.
  if (swapsAxes(orientation_)) std::swap(s.width, s.height);
  return s;
}

std::array<uint8_t, 4> Image::pixel(int x, int y) const {
  // Outside the bitmap, or with no pixel data, a pixel reads as transparent black.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return {0, 0, 0, 0};
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

ImagePtr Image::resizable(EdgeInsets caps, ResizingMode mode) const {
  auto img = std::make_shared<Image>(*this);
  img->caps_ = caps;
  img->resizing_ = mode;
  return img;
}

ImagePtr Image::stretchable() const {
  Size s = size();
  // The caps leave a one-point centre to stretch: an 11 by 7 image gets left 5, right 5, top 3 and
  // bottom 3.
  double left = std::floor(s.width / 2), top = std::floor(s.height / 2);
  return resizable({top, left, s.height - top - 1, s.width - left - 1}, ResizingMode::Stretch);
}

ImagePtr Image::withRenderingMode(RenderingMode mode) const {
  auto img = std::make_shared<Image>(*this);
  img->rendering_ = mode;
  return img;
}

ImagePtr Image::withOrientation(ImageOrientation o) const {
  auto img = std::make_shared<Image>(*this);
  img->orientation_ = o;
  return img;
}

ImagePtr Image::crop(Rect r) const {
  // The crop rect is in bitmap pixels, rounded and clipped to the bitmap; a rect wholly outside
  // gives null.
  Rect inside =
      Rect{std::round(r.x()), std::round(r.y()), std::round(r.width()), std::round(r.height())}
          .intersection({0, 0, static_cast<double>(width_), static_cast<double>(height_)});
  if (inside.isEmpty() || pixels_.empty()) return nullptr;
  int x0 = static_cast<int>(inside.x()), y0 = static_cast<int>(inside.y());
  int w = static_cast<int>(inside.width()), h = static_cast<int>(inside.height());
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    std::copy_n(&pixels_[(static_cast<size_t>(y0 + y) * width_ + x0) * 4], w * 4,
                &out[static_cast<size_t>(y) * w * 4]);
  return fromPixels(w, h, std::move(out), scale_, orientation_);
}

ImagePtr Image::fixedOrientation() const {
  if (orientation_ == ImageOrientation::Up || pixels_.empty())
    return std::make_shared<Image>(*this);
  int W = width_, H = height_;
  bool swap = swapsAxes(orientation_);
  // Quarter turns swap the output dimensions: a 3 by 2 bitmap in Right orientation becomes 2 by 3.
  int ow = swap ? H : W, oh = swap ? W : H;
  std::vector<uint8_t> out(static_cast<size_t>(ow) * oh * 4);
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      int sx = x, sy = y;
      // Each output pixel reads the source pixel it came from. For Right with W 3 and H 2, output
      // (0,0) reads source (0,1), the bottom-left corner.
      switch (orientation_) {
        case ImageOrientation::Up:
          break;
        case ImageOrientation::Down:
          sx = W - 1 - x;
          sy = H - 1 - y;
          break;
        case ImageOrientation::Right:
          sx = y;
          sy = H - 1 - x;
          break;
        case ImageOrientation::Left:
          sx = W - 1 - y;
          sy = x;
          break;
        case ImageOrientation::UpMirrored:
          sx = W - 1 - x;
          break;
        case ImageOrientation::DownMirrored:
          sy = H - 1 - y;
          break;
        case ImageOrientation::LeftMirrored:
          sx = y;
          sy = x;
          break;
        case ImageOrientation::RightMirrored:
          sx = W - 1 - y;
          sy = H - 1 - x;
          break;
      }
      std::copy_n(&pixels_[(static_cast<size_t>(sy) * W + sx) * 4], 4,
                  &out[(static_cast<size_t>(y) * ow + x) * 4]);
    }
  auto img = fromPixels(ow, oh, std::move(out), scale_, ImageOrientation::Up);
  img->name_ = name_;
  return img;
}

ImagePtr Image::tinted(const Color& c) const {
  Size s = size();
  ImageContext ctx(s, scale_, false);
  ctx.fill({0, 0, s.width, s.height}, c);
  // The colour first covers the whole area, then DestinationIn multiplies its alpha by the
  // image's, leaving the colour only where the image is opaque.
  ctx.draw(*this, {0, 0, s.width, s.height}, BlendMode::DestinationIn, 1);
  return ctx.image();
}

// ---- drawing

ImageContext::ImageContext(Size size, double scale, bool opaque)
    : w_(std::max(1, static_cast<int>(std::lround(size.width * scale)))),
      h_(std::max(1, static_cast<int>(std::lround(size.height * scale)))),
      scale_(scale > 0 ? scale : 1),
      opaque_(opaque),
      px_(static_cast<size_t>(w_) * h_ * 4, 0) {
  // Pixel size is points times scale, rounded and at least 1: 10.3 by 0 at scale 2 gives 21 by 1.
  // Opaque contexts start as opaque black, others as all zeros.
  if (opaque_)
    for (size_t i = 3; i < px_.size(); i += 4) px_[i] = 255;
}

ImagePtr ImageContext::image() const { return Image::fromPixels(w_, h_, px_, scale_); }

void ImageContext::blendPixel(int x, int y, const uint8_t* src, BlendMode blend, double alpha) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  uint8_t* d = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  // Source alpha is scaled by the call's alpha; both alphas are taken as fractions of 255.
  double sa = src[3] / 255.0 * alpha, da = d[3] / 255.0;
  switch (blend) {
    case BlendMode::Copy:
      for (int i = 0; i < 3; ++i) d[i] = src[i];
      d[3] = static_cast<uint8_t>(std::lround(sa * 255));
      break;
    case BlendMode::DestinationIn:
      d[3] = static_cast<uint8_t>(std::lround(da * sa * 255));
      break;
    case BlendMode::Normal: {
      // Source-over on unpremultiplied colours: half-transparent red over opaque blue gives alpha
      // 1 and each channel half of each.
      double oa = sa + da * (1 - sa);
      // When both pixels are fully transparent the result is a cleared pixel, which avoids
      // dividing by zero.
      if (oa <= 0) {
        d[0] = d[1] = d[2] = d[3] = 0;
        break;
      }
      for (int i = 0; i < 3; ++i)
        d[i] = static_cast<uint8_t>(std::lround((src[i] * sa + d[i] * da * (1 - sa)) / oa));
      d[3] = static_cast<uint8_t>(std::lround(oa * 255));
      break;
    }
  }
  // An opaque context keeps every pixel at full alpha, whatever the blend.
  if (opaque_) d[3] = 255;
}

void ImageContext::fill(Rect rect, const Color& c) {
  // Filling draws a one-pixel image of the colour stretched over the rect, so fills follow the
  // transform and blend exactly as images do.
  uint8_t src[4] = {c.r8(), c.g8(), c.b8(), c.a8()};
  Image one;
  one.width_ = one.height_ = 1;
  one.pixels_.assign(src, src + 4);
  drawRegion(one, {0, 0, 1, 1}, rect, BlendMode::Normal, 1);
}

// Maps a source rectangle of bitmap pixels onto a destination rectangle in points, nearest
// neighbour, through the current transform.
void ImageContext::drawRegion(const Image& img, Rect src, Rect dst, BlendMode blend, double alpha) {
  if (dst.isEmpty() || src.isEmpty()) return;
  // Each canvas pixel centre is mapped back through the inverse; a singular transform serves as
  // its own inverse.
  AffineTransform inv = transform_.inverted();
  int x0 = 0, y0 = 0, x1 = w_, y1 = h_;
  // Only the identity transform limits the scan to the pixels under dst; any other transform
  // visits the whole canvas and relies on the contains test.
  if (transform_.isIdentity()) {
    x0 = std::max(0, static_cast<int>(std::floor(dst.minX() * scale_)));
    y0 = std::max(0, static_cast<int>(std::floor(dst.minY() * scale_)));
    x1 = std::min(w_, static_cast<int>(std::ceil(dst.maxX() * scale_)));
    y1 = std::min(h_, static_cast<int>(std::ceil(dst.maxY() * scale_)));
  }
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      Point q = inv.apply({(x + 0.5) / scale_, (y + 0.5) / scale_});
      if (!dst.contains(q)) continue;
      // Truncation picks the source pixel at or below the mapped point, and the clamp below keeps
      // the far edge inside the bitmap.
      int sx = static_cast<int>(src.x() + (q.x - dst.x()) / dst.width() * src.width());
      int sy = static_cast<int>(src.y() + (q.y - dst.y()) / dst.height() * src.height());
      auto p = img.pixel(std::clamp(sx, 0, img.width_ - 1), std::clamp(sy, 0, img.height_ - 1));
      blendPixel(x, y, p.data(), blend, alpha);
    }
}

void ImageContext::draw(const Image& image, Rect rect, BlendMode blend, double alpha) {
  if (!image.hasPixels()) return;
  EdgeInsets c = image.capInsets();
  double s = image.scale();
  double W = image.pixelWidth(), H = image.pixelHeight();
  if (c == EdgeInsets{}) {
    drawRegion(image, {0, 0, W, H}, rect, blend, alpha);
    return;
  }
  // Nine slices: corners keep their size, edges and the centre stretch.
  double sx[4] = {0, c.left * s, W - c.right * s, W};
  // Source cuts are in pixels (caps times scale) and destination cuts in points: 10-point caps at
  // scale 2 take 20 source pixels into 10 points.
  double sy[4] = {0, c.top * s, H - c.bottom * s, H};
  double dx[4] = {rect.minX(), rect.minX() + c.left, rect.maxX() - c.right, rect.maxX()};
  double dy[4] = {rect.minY(), rect.minY() + c.top, rect.maxY() - c.bottom, rect.maxY()};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      drawRegion(image, {sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]},
                 {dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]}, blend, alpha);
}

}  // namespace ql::ui
