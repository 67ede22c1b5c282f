/*
 * Checks both colour providers against one table of texts. Accepted texts give the listed 8-bit
 * components at alpha 1 and are remembered by their exact text; refused texts give white and stay
 * out of the cache. The tests also check that only alpha 1 is answered from the cache, and that
 * colour pictures are new each time, filled and at scale 1.
 */
#include "foundation/AppColor.h"

#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

class AppColorTest : public test::Fixture {};

struct Case {
  std::string text;
  std::optional<std::array<int, 3>> rgb;  // none: white, not remembered
};

TEST_F(AppColorTest, ParsesRemembersAndRefusesTexts) {
  // Any '#' followed by six characters is accepted, non-hex characters included, with the
  // components listed; the other texts in the table are refused. The upper- and lower-case forms
  // of one colour are separate keys.
  const Case cases[] = {
      {"#000000", std::array{0, 0, 0}},
      {"#ffffff", std::array{255, 255, 255}},
      {"#ededf3", std::array{237, 237, 243}},
      {"#1AB0F5", std::array{0x1a, 0xb0, 0xf5}},
      {"#1ab0f5", std::array{0x1a, 0xb0, 0xf5}},
      {"#12zz56", std::array{0, 0, 0x12}},
      {"#zzzzzz", std::array{0, 0, 0}},
      {"#一二三四五六", std::array{0, 0, 0}},  // seven UTF-16 units
      {"", std::nullopt},
      {"fff", std::nullopt},
      {"#fff", std::nullopt},
      {"ededf3", std::nullopt},
      {"#ededf", std::nullopt},
      {"#ffffff80", std::nullopt},
      {"0xffffff", std::nullopt},
      {"red", std::nullopt},
      {"#ededf30", std::nullopt},
  };
  auto& shared = AppColor::sharedAppColor();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each text goes through both providers with the same expectations.
    for (int provider = 0; provider < 2; ++provider) {
      const ui::Color& got =
          provider == 0 ? shared.colorWithString(c.text) : UIColorRGB::colorWithString(c.text);
      const ColorCache& cache = provider == 0 ? shared.data() : UIColorRGB::data();
      if (!c.rgb) {
        EXPECT_EQ(got, ui::Color::white());
        EXPECT_FALSE(cache.contains(c.text));
        continue;
      }
      EXPECT_EQ(got.r8(), (*c.rgb)[0]);
      EXPECT_EQ(got.g8(), (*c.rgb)[1]);
      EXPECT_EQ(got.b8(), (*c.rgb)[2]);
      EXPECT_EQ(got.a, 1);
      // Ties the 8-bit value to the 0–1 component: 237 gives 237 / 255 ≈ 0.929.
      EXPECT_FLOAT_EQ(static_cast<float>(got.r), static_cast<float>((*c.rgb)[0]) / 255.0f);
      EXPECT_TRUE(cache.contains(c.text));
      // The second call answers the very object the first stored.
      const ui::Color& again =
          provider == 0 ? shared.colorWithString(c.text) : UIColorRGB::colorWithString(c.text);
      EXPECT_EQ(&got, &again);
    }
  }
  // Case-sensitive keys: two entries with equal colours.
  EXPECT_NE(&shared.colorWithString("#1AB0F5"), &shared.colorWithString("#1ab0f5"));
  EXPECT_EQ(shared.colorWithString("#1AB0F5"), shared.colorWithString("#1ab0f5"));
}

TEST_F(AppColorTest, OtherAlphaIsNeverAnsweredFromTheRememberedColour) {
  const ui::Color& opaque = UIColorRGB::colorWithString("#2196f3");
  // The alpha overload returns a copy of the parsed components; withAlpha(1) on it equals the
  // remembered opaque colour.
  ui::Color half = UIColorRGB::colorWithString("#2196f3", 0.5);
  EXPECT_EQ(half.a, 0.5);
  EXPECT_EQ(half.withAlpha(1), opaque);
  EXPECT_EQ(opaque.a, 1);
  EXPECT_EQ(UIColorRGB::colorWithString("#2196f3", 1).a, 1);
  // A fresh text asked first with another alpha is not remembered at that alpha.
  ui::Color firstHalf = UIColorRGB::colorWithString("#abcdef", 0.25);
  EXPECT_EQ(firstHalf.a, 0.25);
  // The first plain call parses and stores the text at alpha 1, even though it was asked for
  // earlier at 0.25.
  EXPECT_EQ(UIColorRGB::colorWithString("#abcdef").a, 1);
}

TEST_F(AppColorTest, ColourImageIsFilledAtScaleOne) {
  for (auto img : {AppColor::sharedAppColor().imageWithString("#d9d9d9", {10, 6}),
                   UIColorRGB::imageWithString("#d9d9d9", {10, 6})}) {
    ASSERT_TRUE(img);
    EXPECT_EQ(img->scale(), 1);
    EXPECT_EQ(img->pixelWidth(), 10);
    EXPECT_EQ(img->pixelHeight(), 6);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x)
        EXPECT_EQ(img->pixel(x, y), (std::array<uint8_t, 4>{0xd9, 0xd9, 0xd9, 255}));
  }
  auto a = AppColor::sharedAppColor().imageWithString("#d9d9d9", {1, 1});
  auto b = AppColor::sharedAppColor().imageWithString("#d9d9d9", {1, 1});
  // Two calls with equal arguments give distinct picture objects.
  EXPECT_NE(a, b);
  auto bad = AppColor::sharedAppColor().imageWithString("nope", {2, 2});
  // A refused text fills the picture with white, just as colorWithString answers white.
  EXPECT_EQ(bad->pixel(1, 1), (std::array<uint8_t, 4>{255, 255, 255, 255}));
}

}  // namespace
}  // namespace ql
