// Pictures: re-colouring and fading icons, turning photos upright, JPEG compression and saving.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "foundation/ButtonStyleUtil.h"
#include "foundation/CompatibilityUtil.h"
#include "foundation/FileUtil.h"
#include "platform/device/Device.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/Image.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

using Px = std::array<uint8_t, 4>;

class PicturesTest : public test::Fixture {};

// A 3 x 2 raster whose six pixels all differ: (x, y) -> (40x + 1, 100y + 1, 7, 255).
ui::ImagePtr asymmetric(ui::ImageOrientation o, double scale = 1) {
  std::vector<uint8_t> px;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      px.insert(px.end(),
                {static_cast<uint8_t>(40 * x + 1), static_cast<uint8_t>(100 * y + 1), 7, 255});
  return ui::Image::fromPixels(3, 2, px, scale, o);
}

TEST_F(PicturesTest, RecolourAndFadeKeepTransparentPixels) {
  platform::Device::current().scale = 1;
  // A 2 x 2 icon: black opaque, transparent, half-transparent black, transparent.
  auto icon = ui::Image::fromPixels(2, 2, {0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 128, 9, 9, 9, 0});
  auto blue = ButtonStyleUtil::changeImageColor(icon, ui::Color::hex("#2196f3"));
  EXPECT_EQ(blue->pixel(0, 0), (Px{0x21, 0x96, 0xf3, 255}));
  EXPECT_EQ(blue->pixel(1, 0)[3], 0);
  EXPECT_EQ(blue->pixel(1, 1)[3], 0);
  EXPECT_EQ(blue->pixel(0, 1)[3], 128);
  EXPECT_EQ(blue->pixel(0, 1)[0], 0x21);
  auto faded = ButtonStyleUtil::transparentImage(icon, 0.2);
  EXPECT_EQ(faded->pixel(0, 0), (Px{0, 0, 0, 51}));
  EXPECT_EQ(faded->pixel(1, 0)[3], 0);
  EXPECT_EQ(faded->pixel(0, 1)[3], 26);
  EXPECT_EQ(icon->pixel(0, 0), (Px{0, 0, 0, 255}));  // the original is unchanged
  // At screen scale 2 the result has twice the pixels and the same size in points.
  platform::Device::current().scale = 2;
  auto big = ButtonStyleUtil::changeImageColor(icon, ui::Color::red());
  EXPECT_EQ(big->pixelWidth(), 4);
  EXPECT_EQ(big->size(), (ui::Size{2, 2}));
}

TEST_F(PicturesTest, FixOrientationForAllEight) {
  // Upright picture (what the flag means) as pixel coordinates into the stored raster, following
  // the EXIF meaning of each flag: stored (sx, sy) for the displayed (x, y).
  using O = ui::ImageOrientation;
  struct Case {
    O o;
    std::function<std::pair<int, int>(int x, int y)> source;  // W = 3, H = 2
  };
  const Case cases[] = {
      {O::Down,
       [](int x, int y) {
         return std::pair{2 - x, 1 - y};
       }},
      {O::Left,
       [](int x, int y) {
         return std::pair{2 - y, x};
       }},
      {O::Right,
       [](int x, int y) {
         return std::pair{y, 1 - x};
       }},
      {O::UpMirrored,
       [](int x, int y) {
         return std::pair{2 - x, y};
       }},
      {O::DownMirrored,
       [](int x, int y) {
         return std::pair{x, 1 - y};
       }},
      {O::LeftMirrored,
       [](int x, int y) {
         return std::pair{y, x};
       }},
      {O::RightMirrored,
       [](int x, int y) {
         return std::pair{2 - y, 1 - x};
       }},
  };
  auto stored = asymmetric(O::Up);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.o));
    auto img = asymmetric(c.o);
    auto fixed = CompatibilityUtil::fixImageOrientation(img);
    ASSERT_TRUE(fixed);
    EXPECT_NE(fixed, img);
    EXPECT_EQ(fixed->orientation(), O::Up);
    EXPECT_EQ(fixed->scale(), 1);
    EXPECT_EQ(fixed->size(), img->size());
    for (int y = 0; y < fixed->pixelHeight(); ++y)
      for (int x = 0; x < fixed->pixelWidth(); ++x) {
        auto [sx, sy] = c.source(x, y);
        EXPECT_EQ(fixed->pixel(x, y), stored->pixel(sx, sy)) << x << "," << y;
      }
  }
  auto up = asymmetric(O::Up);
  EXPECT_EQ(CompatibilityUtil::fixImageOrientation(up), up);
  // A scale-2 picture comes back with one pixel per point.
  auto scaled = CompatibilityUtil::fixImageOrientation(
      ui::Image::withColor(ui::Color::red(), {4, 3}, 2)->withOrientation(O::Right));
  EXPECT_EQ(scaled->scale(), 1);
  EXPECT_EQ(scaled->pixelWidth(), 3);
  EXPECT_EQ(scaled->pixelHeight(), 4);
  EXPECT_EQ(scaled->pixel(2, 3), (Px{255, 0, 0, 255}));
}

TEST_F(PicturesTest, RealJpegWithExifOrientationDecodedAndFixed) {
  // A left half black, right half white 16 x 8 picture stored sideways with flag "right".
  std::vector<uint8_t> px;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t v = y < 8 ? 255 : 0;  // stored: top half white, bottom black
      px.insert(px.end(), {v, v, v, 255});
    }
  auto sideways = ui::Image::fromPixels(8, 16, px, 1, ui::ImageOrientation::Right);
  auto jpeg = sideways->jpegData(0.9);
  ASSERT_TRUE(jpeg);
  auto decoded = ui::Image::decode(*jpeg);
  ASSERT_TRUE(decoded) << decoded.error;
  EXPECT_EQ(decoded.image->orientation(), ui::ImageOrientation::Right);
  auto fixed = CompatibilityUtil::fixImageOrientation(decoded.image);
  ASSERT_EQ(fixed->pixelWidth(), 16);
  ASSERT_EQ(fixed->pixelHeight(), 8);
  // Turned a quarter clockwise: the stored bottom (black) becomes the left.
  EXPECT_LT(fixed->pixel(2, 4)[0], 40);
  EXPECT_GT(fixed->pixel(13, 4)[0], 215);
}

ui::ImagePtr noise(int w, int h) {
  std::mt19937 rng(7);
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = (i % 4 == 3) ? 255 : rng() & 0xFF;
  return ui::Image::fromPixels(w, h, std::move(px));
}

TEST_F(PicturesTest, CompressionEncodesOnceForSmallAndStepsDownForLarge) {
  auto small = ui::Image::withColor(ui::Color::blue(), {40, 40});
  auto once = FileUtil::compressImageQuality(*small);
  ASSERT_TRUE(once);
  EXPECT_EQ(*once, *small->jpegData(0.7));

  auto large = noise(1200, 900);
  auto data = FileUtil::compressImageQuality(*large);
  ASSERT_TRUE(data);
  // Either small enough, or the eighth, near-zero encoding (quality 1 of 100).
  EXPECT_TRUE(data->size() <= FileUtil::kMaxCompressedBytes || *data == *large->jpegData(0.0));
  EXPECT_LT(data->size(), large->jpegData(0.7)->size());
}

TEST_F(PicturesTest, SavingUnderDocumentsRefusesEscapes) {
  auto img = ui::Image::withColor(ui::Color::green(), {20, 10});
  auto docs = FileUtil::documents();
  std::filesystem::create_directories(docs / "chat");
  auto data = FileUtil::saveImage(*img, std::string("chat/a_small.jpg"));
  ASSERT_TRUE(data);
  EXPECT_EQ(platform::readFile(docs / "chat/a_small.jpg"), *data);
  for (const std::string& bad : std::vector<std::string>{
           "../x.jpg", "chat/../../x.jpg", "/tmp/x.jpg", "", std::string("a\0b.jpg", 7)}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(FileUtil::saveImage(*img, bad));
  }
  EXPECT_FALSE(std::filesystem::exists(docs.parent_path() / "x.jpg"));

  auto path = (sandboxRoot() / "direct.jpg").string();
  EXPECT_EQ(FileUtil::saveImage(*img, path, 0.5), path);
  EXPECT_EQ(platform::readFile(path), *img->jpegData(0.5));
  EXPECT_FALSE(FileUtil::saveImage(*img, (sandboxRoot() / "missing/x.jpg").string(), 0.5));
}

}  // namespace
}  // namespace ql
