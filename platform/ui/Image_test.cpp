/*
 * Tests of the picture code: exact PNG and close JPEG round trips with EXIF orientation, refusal
 * of damaged and oversized input, drawing through ImageContext, view rendering, and bundled names
 * that must not lead outside the bundle. Small hand-built bitmaps from sample and gradient give
 * known pixels, so every expected value can be worked out by hand.
 */
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sandbox/Sandbox.h"
#include "platform/ui/Describe.h"
#include "platform/ui/ImageView.h"
#include "testing/Fixture.h"

namespace ql::ui {
namespace {

class ImageTest : public test::Fixture {};

// A 16 x 8 picture: left half red, right half blue with a transparent bottom row.
ImagePtr sample() {
  std::vector<uint8_t> px(16 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t* p = &px[(y * 16 + x) * 4];
      // Green rises by 10 per column, so the columns of a row are all distinct and a cropped or
      // sliced pixel can be matched to its source.
      p[0] = x < 8 ? 255 : 0;
      p[2] = x < 8 ? 0 : 255;
      p[1] = static_cast<uint8_t>(x * 10);
      p[3] = y == 7 && x >= 8 ? 0 : 255;
    }
  // Scale 2 makes this 8 x 4 points.
  return Image::fromPixels(16, 8, std::move(px), 2);
}

// A smooth gradient that JPEG keeps close.
ImagePtr gradient(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      // Integer division keeps every channel below 255, e.g. x = 63 of 64 gives 63 * 255 / 64 =
      // 251.
      p[0] = static_cast<uint8_t>(x * 255 / w);
      p[1] = static_cast<uint8_t>(y * 255 / h);
      p[2] = 128;
      p[3] = 255;
    }
  return Image::fromPixels(w, h, std::move(px));
}

TEST_F(ImageTest, PngRoundTripIsExact) {
  auto img = sample();
  auto png = img->pngData();
  ASSERT_TRUE(png);
  DecodeOptions o;
  // The scale comes from the options, not the file, so it is set to match sample's.
  o.scale = 2;
  auto back = Image::decode(*png, o);
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(back.image->pixelWidth(), 16);
  EXPECT_EQ(back.image->size(), (Size{8, 4}));
  EXPECT_EQ(back.image->pixels(), img->pixels());
}

TEST_F(ImageTest, JpegRoundTripKeepsSizeOrientationAndCloseColours) {
  auto img = gradient(64, 48)->withOrientation(ImageOrientation::Right);
  auto high = img->jpegData(0.9);
  auto low = img->jpegData(0.1);
  ASSERT_TRUE(high && low);
  // Quality 0.9 and 0.1 become 90 and 10, so the low-quality file must be smaller.
  EXPECT_LT(low->size(), high->size());
  auto back = Image::decode(*high);
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(back.image->pixelWidth(), 64);
  EXPECT_EQ(back.image->orientation(), ImageOrientation::Right);
  EXPECT_EQ(back.image->size(), (Size{48, 64}));  // shown upright: axes swap
  int worst = 0;
  for (size_t i = 0; i < img->pixels().size(); ++i)
    worst = std::max(worst, std::abs(img->pixels()[i] - back.image->pixels()[i]));
  // JPEG is lossy; on this smooth gradient no channel may drift by more than 12.
  EXPECT_LE(worst, 12);
  // Upright, the first row of the shown picture is the first column of the bitmap read upwards.
  auto up = back.image->fixedOrientation();
  EXPECT_EQ(up->orientation(), ImageOrientation::Up);
  EXPECT_EQ(up->pixelWidth(), 48);
  EXPECT_EQ(up->pixel(0, 0), back.image->pixel(0, 47));
}

TEST_F(ImageTest, DamagedAndOversizedInputGiveErrors) {
  auto jpeg = *gradient(32, 32)->jpegData(0.8);
  auto png = *sample()->pngData();
  EXPECT_FALSE(Image::decode("not a picture"));
  EXPECT_FALSE(Image::decode(jpeg.substr(0, jpeg.size() / 3)));
  std::string garbled = jpeg;
  // Overwrites every seventh byte from offset 200 on; libjpeg may or may not reject the result, so
  // only a failure without error text fails the test.
  for (size_t i = 200; i < garbled.size(); i += 7) garbled[i] = static_cast<char>(0xFF);
  auto g = Image::decode(garbled);  // either an error or a picture, never a crash
  if (!g) {
    EXPECT_FALSE(g.error.empty());
  }
  EXPECT_FALSE(Image::decode(png.substr(0, png.size() - 20)));
  DecodeOptions small;
  // 32 x 32 = 1024 and 16 x 8 = 128 pixels both exceed 100, so both codecs must refuse after
  // reading only the header.
  small.maxPixels = 100;
  auto big = Image::decode(jpeg, small);
  EXPECT_FALSE(big);
  EXPECT_NE(big.error.find("over the limit"), std::string::npos);
  EXPECT_FALSE(Image::decode(png, small));
}

TEST_F(ImageTest, DrawingFillsBlendsCropsAndTransforms) {
  // Tint: fill with green, keep it only where the picture is opaque.
  auto tinted = sample()->tinted(Color::green());
  EXPECT_EQ(tinted->pixel(0, 0), (std::array<uint8_t, 4>{0, 255, 0, 255}));
  // Column 12 of the last row is transparent in sample, so destination-in leaves no green there.
  EXPECT_EQ(tinted->pixel(12, 7)[3], 0);
  // A crop past the bitmap keeps only what lies inside.
  auto crop = sample()->crop({12, 4, 10, 10});
  ASSERT_TRUE(crop);
  // Of the 10 x 10 asked for at (12, 4), only 16 - 12 = 4 columns and 8 - 4 = 4 rows lie in the
  // bitmap.
  EXPECT_EQ(crop->pixelWidth(), 4);
  EXPECT_EQ(crop->pixelHeight(), 4);
  EXPECT_FALSE(sample()->crop({20, 20, 4, 4}));
  // Half-transparent white over opaque black.
  ImageContext ctx({2, 1}, 1, true);
  ctx.draw(*Image::withColor(Color::white()), {0, 0, 1, 1}, BlendMode::Normal, 0.5);
  auto out = ctx.image();
  // White at alpha 0.5 over black: 255 * 0.5 = 127.5, rounded to 128; the opaque context keeps
  // alpha 255 and the undrawn pixel black.
  EXPECT_EQ(out->pixel(0, 0), (std::array<uint8_t, 4>{128, 128, 128, 255}));
  EXPECT_EQ(out->pixel(1, 0), (std::array<uint8_t, 4>{0, 0, 0, 255}));
  // A transform moves what is drawn: translate by 3 points.
  ImageContext moved({4, 1}, 1, false);
  moved.setTransform(AffineTransform::translation(3, 0));
  moved.fill({0, 0, 1, 1}, Color::red());
  EXPECT_EQ(moved.image()->pixel(0, 0)[3], 0);
  // At scale 1 the 3-point translation moves the filled pixel from column 0 to column 3.
  EXPECT_EQ(moved.image()->pixel(3, 0), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  // Nine slices: corners keep their pixels when stretched.
  auto capped = sample()->resizable({1, 1, 1, 1}, ResizingMode::Stretch);
  ImageContext nine({20, 10}, 2, false);
  nine.draw(*capped, {0, 0, 20, 10});
  // The context is 40 x 20 pixels at scale 2; a 1-point cap of the scale-2 picture is 2 pixels, so
  // the last two columns must copy sample's columns 14 and 15.
  EXPECT_EQ(nine.image()->pixel(39, 0), sample()->pixel(15, 0));
  EXPECT_EQ(nine.image()->pixel(38, 0), sample()->pixel(14, 0));
  EXPECT_EQ(nine.image()->pixel(0, 0), sample()->pixel(0, 0));
}

TEST_F(ImageTest, RenderPaintsBackgroundsAndPictures) {
  auto root = View::make(Rect{0, 0, 4, 2});
  root->setBackgroundColor(Color::blue());
  auto iv = std::make_shared<ImageView>(Rect{2, 0, 2, 2});
  iv->setImage(Image::withColor(Color::red()));
  root->addSubview(iv);
  auto hidden = View::make(Rect{0, 0, 1, 1});
  hidden->setBackgroundColor(Color::green());
  hidden->setHidden(true);
  root->addSubview(hidden);
  auto img = render(root, 2);
  // 4 x 2 points at scale 2 give 8 x 4 pixels; pixel (7, 3) lies in the red image view at points
  // 2-4, and (0, 0) stays blue because the hidden green view is not painted.
  EXPECT_EQ(img->pixelWidth(), 8);
  EXPECT_EQ(img->pixel(0, 0), (std::array<uint8_t, 4>{0, 0, 255, 255}));
  EXPECT_EQ(img->pixel(7, 3), (std::array<uint8_t, 4>{255, 0, 0, 255}));
}

// Picture names come from replies and stored records: only names inside the bundle are answered,
// even when the file they lead to exists.
TEST_F(ImageTest, NamedPicturesStayInsideTheBundle) {
  const auto root = sandboxRoot() / "names";
  const auto bundle = root / "bundle";
  const auto png = sample()->pngData();
  ASSERT_TRUE(png);
  ASSERT_TRUE(platform::writeFileAtomically(bundle / "sub" / "inside_pic.png", *png));
  ASSERT_TRUE(platform::writeFileAtomically(bundle / "top_pic.png", *png));
  ASSERT_TRUE(platform::writeFileAtomically(root / "outside" / "secret_pic.png", *png));
  const auto previous = platform::Sandbox::current().bundle();
  // The process-wide bundle is swapped for this test and put back at its end.
  platform::Sandbox::current().setBundle(bundle);
  // Names that climb out with .., and absolute paths even into the bundle itself, must be refused
  // although the files exist.
  const struct {
    std::string name;
    bool found;
  } cases[] = {
      {"top_pic", true},
      {"sub/inside_pic", true},
      {"./sub/inside_pic", true},
      {"../outside/secret_pic", false},
      {"sub/../../outside/secret_pic", false},
      {"..", false},
      {(root / "outside" / "secret_pic").string(), false},
      {(bundle / "top_pic").string(), false},
  };
  // named and hasNamed must agree for each name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Image::named(c.name) != nullptr, c.found);
    EXPECT_EQ(Image::hasNamed(c.name), c.found);
  }
  platform::Sandbox::current().setBundle(previous);
}

}  // namespace
}  // namespace ql::ui
