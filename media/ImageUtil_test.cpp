/*
 * Checks ImageUtil against a table of size cases, then which region each crop keeps, the pixel
 * limit above which drawing is refused, cropping of turned and scale-2 pictures, and finally
 * resampling, one-colour pictures and orientation. Test pictures are painted pixel by pixel from a
 * function of the coordinates, so each expected colour follows from where the pixel lands. "The
 * same picture" is checked by comparing pointers with the input.
 */
#include "media/ImageUtil.h"

#include <functional>

#include "testing/Fixture.h"

namespace ql {
namespace {

using ui::Image;
using ui::ImageOrientation;
using ui::ImagePtr;

using Paint = std::function<std::array<uint8_t, 4>(int x, int y)>;

// Fills an RGBA buffer row by row, four bytes per pixel starting at (y*w+x)*4. For example, pixel
// (2,1) of a 3-wide picture starts at byte 20. Scale and orientation are passed straight to
// fromPixels.
ImagePtr make(int w, int h, const Paint& paint, double scale = 1,
              ImageOrientation o = ImageOrientation::Up) {
  // w is widened to size_t before multiplying, so w*h*4 is not computed in int.
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto c = paint(x, y);
      // The offset is computed in long for the same reason.
      std::copy(c.begin(), c.end(), px.begin() + (static_cast<long>(y) * w + x) * 4);
    }
  return Image::fromPixels(w, h, std::move(px), scale, o);
}
// A uniform opaque grey, for cases where only the size matters.
ImagePtr plain(int w, int h) {
  return make(w, h, [](int, int) { return std::array<uint8_t, 4>{90, 90, 90, 255}; });
}

constexpr std::array<uint8_t, 4> kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255},
    kBlue{0, 0, 255, 255};

class ImageUtilTest : public test::Fixture {};

TEST_F(ImageUtilTest, SizesFollowTheIntegerRulesAndReturnTheSameImageWhenNothingChanges) {
  enum Op { Width, Box, Cut };
  // Worked rows: 1000x333 at width 640 gives 333*640/1000 = 213.12, which truncates to 213.
  // 1000x2000 in 500x500 has h/w 2, which is ordinary, so it takes width 500 and height 1000,
  // above H. In the very tall rows the width comes out as a third of W (600/3 = 200): 300x3000
  // becomes 200x2000 and keeps the top 800 rows. With W=2, that third truncates to 0, and the same
  // picture is expected.
  struct Case {
    const char* name;
    int w, h;
    Op op;
    int a, b;
    int outW, outH;  // 0, 0: the same object
  } cases[] = {
      {"narrower", 600, 400, Width, 640, 0, 0, 0},
      {"exactly W", 640, 400, Width, 640, 0, 0, 0},
      {"wider", 1000, 750, Width, 640, 0, 640, 480},
      {"truncating", 1000, 333, Width, 640, 0, 640, 213},
      {"fits the box", 400, 500, Box, 500, 500, 0, 0},
      {"wide ordinary", 2000, 1000, Box, 500, 500, 500, 250},
      {"tall: width rule, H not applied", 1000, 2000, Box, 500, 500, 500, 1000},
      {"tall within W", 400, 1000, Box, 500, 500, 200, 500},
      {"r exactly 3", 600, 1800, Box, 300, 300, 300, 900},
      {"3:1 is ordinary", 1800, 600, Box, 300, 300, 300, 100},
      {"very tall scaled", 300, 3000, Box, 600, 800, 200, 800},
      {"very tall kept", 100, 1000, Box, 600, 800, 100, 800},
      {"very wide scaled", 3000, 300, Box, 800, 600, 800, 200},
      {"very wide kept", 1000, 100, Box, 800, 600, 800, 100},
      {"cut wide", 200, 100, Cut, 100, 0, 100, 100},
      {"cut tall", 100, 300, Cut, 100, 0, 100, 100},
      {"cut enlarges", 50, 50, Cut, 100, 0, 100, 100},
      {"cut exact", 100, 100, Cut, 100, 0, 0, 0},
      {"W zero", 1000, 750, Width, 0, 0, 0, 0},
      {"H negative", 1000, 750, Box, 500, -1, 0, 0},
      {"W3 zero", 10, 100, Box, 2, 5, 0, 0},
      {"S zero", 200, 100, Cut, 0, 0, 0, 0},
  };
  // Each case builds a fresh input so pointer equality means only "returned unchanged".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto in = plain(c.w, c.h);
    // a is W for Width, W with b as H for Box, and S for Cut.
    ImagePtr out = c.op == Width ? ImageUtil::compress(in, c.a)
                   : c.op == Box ? ImageUtil::compress(in, c.a, c.b)
                                 : ImageUtil::cutImage(in, c.a);
    // Even refused or unchanged cases must return a picture, never null.
    ASSERT_TRUE(out);
    if (c.outW == 0) {
      EXPECT_EQ(out, in);
      continue;
    }
    // Any new picture is expected at scale 1 and upright, whatever the input.
    EXPECT_NE(out, in);
    EXPECT_EQ(out->pixelWidth(), c.outW);
    EXPECT_EQ(out->pixelHeight(), c.outH);
    EXPECT_EQ(out->scale(), 1);
    EXPECT_EQ(out->orientation(), ImageOrientation::Up);
  }
  // Less than a point wide: nothing to divide by.
  auto tiny = plain(1, 1)->withOrientation(ImageOrientation::Up);
  // One pixel at scale 2 is half a point, which truncates to 0 points wide, so all three calls
  // return the input untouched.
  auto half = Image::fromPixels(1, 1, tiny->pixels(), 2);
  EXPECT_EQ(ImageUtil::compress(half, 10), half);
  EXPECT_EQ(ImageUtil::compress(half, 10, 10), half);
  EXPECT_EQ(ImageUtil::cutImage(half, 10), half);
  // A null input comes back as null rather than failing.
  EXPECT_EQ(ImageUtil::compress(nullptr, 10), nullptr);
}

TEST_F(ImageUtilTest, CropsKeepTheTopTheLeftOrTheCentre) {
  // Tall: red above, blue below; the top is kept.
  auto tall = make(300, 3000, [](int, int y) { return y < 600 ? kRed : kBlue; });
  auto top = ImageUtil::compress(tall, 600, 800);
  EXPECT_EQ(top->pixel(100, 10), kRed);
  // 300 wide into 600x800 is very tall, so the width goes to 600/3 = 200, a factor of 2/3. The red
  // rows 0-599 shrink to 0-399, so y=10 is red and y=500 is blue.
  EXPECT_EQ(top->pixel(100, 500), kBlue);  // 600 rows shrink to 400
  // Wide: red on the left.
  auto wide = make(3000, 300, [](int x, int) { return x < 150 ? kRed : kBlue; });
  auto left = ImageUtil::compress(wide, 800, 600);
  EXPECT_EQ(left->pixel(20, 100), kRed);
  // 3000x300 into 800x600: the height goes to 600/3 = 200, again 2/3. The 150 red columns become
  // 100, so x=20 is red, x=400 is blue, and the left 800 columns are kept.
  EXPECT_EQ(left->pixel(400, 100), kBlue);
  // Three bands: the centre one is cut out.
  auto bands = make(200, 100, [](int x, int) { return x < 50 ? kRed : x < 150 ? kGreen : kBlue; });
  auto centre = ImageUtil::cutImage(bands, 100);
  // 200x100 with S=100: the short side is already 100, and the centred square spans columns
  // 50-149, which is exactly the green band.
  for (int x : {0, 50, 99}) EXPECT_EQ(centre->pixel(x, 50), kGreen) << x;
}

TEST_F(ImageUtilTest, DrawingsBeyondTheDecodersPixelLimitAreRefused) {
  // Each would draw more than the 40,000,000 pixels a decoded picture may have.
  auto strip = plain(20000, 2);
  // The short side 2 grows to 64, a factor of 32, so the drawing would be 640,000 x 64 =
  // 40,960,000 pixels.
  EXPECT_EQ(ImageUtil::cutImage(strip, 64), strip);  // 640,000 x 64
  // A picture of 1,000,000 x 100 points (few pixels at a small scale): the wide branch draws
  // 900,000 x 90.
  auto wide = make(
      10000, 1, [](int, int) { return kRed; }, 0.01);
  // 10000 pixels at scale 0.01 are 1,000,000 points.
  ASSERT_EQ(wide->size().width, 1'000'000);
  // 100:1 is very wide, so the height goes to 270/3 = 90 and the width to 900,000, giving
  // 81,000,000 pixels.
  EXPECT_EQ(ImageUtil::compress(wide, 800, 270), wide);
  // 8000 x 5001 = 40,008,000 pixels, just over the limit.
  EXPECT_EQ(ImageUtil::drawInRect(strip, 8000, 5001), strip);
  // Just inside the limit still draws.
  EXPECT_EQ(ImageUtil::cutImage(plain(625, 1), 64)->pixelWidth(), 64);  // 40,000 x 64
}

TEST_F(ImageUtilTest, KeptPicturesThatAreTurnedOrAtScaleTwoAreCroppedUpright) {
  // A bitmap 1000 x 100 shown turned right: 100 x 1000 points, the bitmap's left end on top.
  auto turned = make(
      1000, 100, [](int x, int) { return x < 500 ? kRed : kBlue; }, 1, ImageOrientation::Right);
  // Upright the picture is 100x1000 points, which is very tall. Its width of 100 is under 600/3,
  // so it is kept and only the top 800 rows are cut.
  auto out = ImageUtil::compress(turned, 600, 800);
  ASSERT_EQ(out->pixelWidth(), 100);
  ASSERT_EQ(out->pixelHeight(), 800);
  // The bitmap's red left half becomes upright rows 0-499.
  EXPECT_EQ(out->pixel(50, 100), kRed);
  EXPECT_EQ(out->pixel(50, 700), kBlue);

  // 200 x 2000 pixels at scale 2 is 100 x 1000 points: the top 800 points, not 800 pixels.
  auto retina = make(
      200, 2000, [](int, int y) { return y < 800 ? kRed : kBlue; }, 2);
  // Red bitmap rows below 800 are points below 400, so y=300 is red and y=600 is blue.
  out = ImageUtil::compress(retina, 600, 800);
  ASSERT_EQ(out->pixelWidth(), 100);
  ASSERT_EQ(out->pixelHeight(), 800);
  EXPECT_EQ(out->scale(), 1);
  EXPECT_EQ(out->pixel(50, 300), kRed);
  EXPECT_EQ(out->pixel(50, 600), kBlue);
}

TEST_F(ImageUtilTest, DrawingResamplesAndTheKitServesColourAndOrientation) {
  // Shrinking averages: black and white columns become grey, not one or the other.
  auto stripes = make(4, 1, [](int x, int) {
    return x % 2 ? std::array<uint8_t, 4>{255, 255, 255, 255}
                 : std::array<uint8_t, 4>{0, 0, 0, 255};
  });
  // Halving the width averages one black and one white column, about 128. The single row is
  // stretched to three.
  auto grey = ImageUtil::drawInRect(stripes, 2, 3);
  ASSERT_EQ(grey->pixelWidth(), 2);
  ASSERT_EQ(grey->pixelHeight(), 3);
  EXPECT_NEAR(grey->pixel(0, 1)[0], 128, 1);
  // Growing interpolates between neighbours.
  auto pair = make(2, 1, [](int x, int) {
    return x ? std::array<uint8_t, 4>{200, 0, 0, 255} : std::array<uint8_t, 4>{0, 0, 0, 255};
  });
  auto ramp = ImageUtil::drawInRect(pair, 8, 1);
  // 0 and 200 are the two ends, and the values rise monotonically between them.
  EXPECT_LT(ramp->pixel(0, 0)[0], ramp->pixel(3, 0)[0]);
  EXPECT_LT(ramp->pixel(3, 0)[0], ramp->pixel(4, 0)[0]);
  EXPECT_LT(ramp->pixel(4, 0)[0], ramp->pixel(7, 0)[0]);

  auto colour = ImageUtil::createImageWithColor(ui::Color::hex("#1ab0f5"));
  ASSERT_EQ(colour->pixelWidth(), 1);
  EXPECT_EQ(colour->scale(), 1);
  EXPECT_EQ(colour->pixel(0, 0), (std::array<uint8_t, 4>{0x1a, 0xb0, 0xf5, 255}));

  auto up = plain(4, 2);
  // An upright picture is returned as is.
  EXPECT_EQ(ImageUtil::fixImageOrientation(up), up);
  auto right = make(
      4, 2, [](int x, int) { return x ? kBlue : kRed; }, 2, ImageOrientation::Right);
  // 4x2 pixels turned right are 2x4 pixels upright. At scale 2 that is 1x2 points, redrawn at
  // scale 1 as 1x2 pixels.
  auto fixed = ImageUtil::fixImageOrientation(right);
  EXPECT_EQ(fixed->orientation(), ImageOrientation::Up);
  EXPECT_EQ(fixed->scale(), 1);
  EXPECT_EQ(fixed->pixelWidth(), 1);
  EXPECT_EQ(fixed->pixelHeight(), 2);
}

}  // namespace
}  // namespace ql
