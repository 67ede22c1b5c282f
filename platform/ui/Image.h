#pragma once
// A picture: RGBA pixels (straight alpha, 8 bits) or a bundled name, with its scale, orientation,
// cap insets and rendering mode; JPEG and PNG codecs with EXIF orientation and a pixel limit;
// drawing into a new picture. No view dependency: uploads, media and the face library link it.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ql::ui {

// The platform's eight orientations, in its order.
enum class ImageOrientation {
  Up,
  Down,
  Left,
  Right,
  UpMirrored,
  DownMirrored,
  LeftMirrored,
  RightMirrored
};
enum class ResizingMode { Tile, Stretch };
enum class BlendMode { Normal, DestinationIn, Copy };

class Image;
using ImagePtr = std::shared_ptr<Image>;

// A decoded picture or the reason there is none.
struct ImageResult {
  ImagePtr image;
  std::string error;
  explicit operator bool() const { return static_cast<bool>(image); }
};

struct DecodeOptions {
  uint64_t maxPixels = 40'000'000;  // bigger pictures are refused before their pixels are read
  double scale = 1;
  bool applyExifOrientation = true;  // JPEG: the EXIF orientation becomes the picture's
};

class Image {
 public:
  // A bundled picture ("name", "name.png", "name@2x.png" or "name.jpg" in the bundle, or a name
  // registered by tests); none when the bundle lacks it.
  static ImagePtr named(const std::string& name);
  static bool hasNamed(const std::string& name);
  static void registerNamed(const std::string& name, Size size = {20, 20});
  static ImagePtr fromPixels(int width, int height, std::vector<uint8_t> rgba, double scale = 1,
                             ImageOrientation o = ImageOrientation::Up);
  // A picture of one colour (1 x 1 by default).
  static ImagePtr withColor(const Color& c, Size size = {1, 1}, double scale = 1);

  const std::string& name() const { return name_; }
  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  double scale() const { return scale_; }
  ImageOrientation orientation() const { return orientation_; }
  // Size in points, as shown: a left or right orientation swaps width and height.
  Size size() const;
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  bool hasPixels() const { return !pixels_.empty(); }
  // RGBA of one pixel of the bitmap (transparent outside).
  std::array<uint8_t, 4> pixel(int x, int y) const;

  EdgeInsets capInsets() const { return caps_; }
  ResizingMode resizingMode() const { return resizing_; }
  RenderingMode renderingMode() const { return rendering_; }
  ImagePtr resizable(EdgeInsets caps, ResizingMode mode = ResizingMode::Tile) const;
  // Caps at half the width and height (whole points), as stretchable backgrounds use.
  ImagePtr stretchable() const;
  ImagePtr withRenderingMode(RenderingMode mode) const;
  ImagePtr withOrientation(ImageOrientation o) const;

  // The bitmap within a rectangle of pixels (only what lies inside the bitmap).
  ImagePtr crop(Rect pixels) const;
  // The picture redrawn upright (orientation Up); the same picture when already up.
  ImagePtr fixedOrientation() const;
  // The bitmap resampled to width x height pixels at scale 1 (area average where it shrinks,
  // bilinear where it grows), orientation kept; none for a picture without pixels or sizes < 1.
  ImagePtr resampled(int width, int height) const;
  // The shape filled with a colour: fill, then the picture with destination-in.
  ImagePtr tinted(const Color& c) const;

  // Codecs. Bad or oversized input gives an error, never a crash.
  static ImageResult decode(std::string_view bytes, const DecodeOptions& o = {});
  static ImageResult decodeJPEG(std::string_view bytes, const DecodeOptions& o = {});
  static ImageResult decodePNG(std::string_view bytes, const DecodeOptions& o = {});
  // Quality 0-1 maps to 1-100. Orientation is written as EXIF when not Up.
  std::optional<std::string> jpegData(double quality) const;
  std::optional<std::string> pngData() const;

 private:
  friend class ImageContext;
  std::string name_;
  int width_ = 0, height_ = 0;
  double scale_ = 1;
  ImageOrientation orientation_ = ImageOrientation::Up;
  std::vector<uint8_t> pixels_;
  EdgeInsets caps_;
  ResizingMode resizing_ = ResizingMode::Tile;
  RenderingMode rendering_ = RenderingMode::Automatic;
};

// Drawing into a new picture of a size in points and a scale, opaque or not.
class ImageContext {
 public:
  ImageContext(Size size, double scale = 1, bool opaque = false);
  void fill(Rect rect, const Color& c);
  // Draws a picture into a rectangle (resized, or nine-sliced by its caps) with a blend mode and
  // an alpha, through the current transform.
  void draw(const Image& image, Rect rect, BlendMode blend = BlendMode::Normal, double alpha = 1);
  void setTransform(const AffineTransform& t) { transform_ = t; }
  const AffineTransform& transform() const { return transform_; }
  ImagePtr image() const;
  int pixelWidth() const { return w_; }
  int pixelHeight() const { return h_; }

 private:
  void blendPixel(int x, int y, const uint8_t* src, BlendMode blend, double alpha);
  void drawRegion(const Image& img, Rect src, Rect dst, BlendMode blend, double alpha);
  int w_, h_;
  double scale_;
  bool opaque_;
  std::vector<uint8_t> px_;
  AffineTransform transform_;
};

}  // namespace ql::ui
