/*
 * Checks TextMeasurer against widths worked out by hand at font size 10. A table-driven test runs
 * layout on each case and compares the lines, the width and the height. A second test checks
 * single advances, one unwrapped width and the line height, all derived from the fraction table
 * and the 1.2 line-height factor.
 */
#include "platform/ui/TextMeasurer.h"

#include <gtest/gtest.h>

namespace ql::ui {
namespace {

// Font size 10: full-width 10, lower case 5 (i, l: 2.5; m, w: 7.5; r, t: 3.75), upper case 6.25,
// space 2.5, "…" 10; lines 12 high.
struct Case {
  const char* name;
  std::string text;
  // A zero width or height here means unbounded, as layout reads it.
  Size max;
  LineBreakMode wrap;
  bool truncate;
  std::vector<std::string> lines;
  Size size;
};

TEST(TextMeasurerTest, MeasuresMixedTextAsTheTableSays) {
  const Font f = Font::system(10);
  // Each width is that of the widest trimmed line. "hello " measures 20 without its space, so word
  // wrap reports "world": 7.5 + 5 + 3.75 + 2.5 + 5 = 23.75. Character wrap fits "hello w" at
  // exactly 30.
  const std::vector<Case> cases = {
      {"cjk unbounded", "你好", {}, LineBreakMode::WordWrap, false, {"你好"}, {20, 12}},
      {"latin widths", "Amil", {}, LineBreakMode::WordWrap, false, {"Amil"}, {18.75, 12}},
      {"cjk character wrap",
       "你好世界",
       {25, 0},
       LineBreakMode::CharWrap,
       false,
       {"你好", "世界"},
       {20, 24}},
      {"word wrap keeps words",
       "hello world",
       {30, 0},
       LineBreakMode::WordWrap,
       false,
       {"hello ", "world"},
       {23.75, 24}},
      {"character wrap splits words",
       "hello world",
       {30, 0},
       LineBreakMode::CharWrap,
       false,
       {"hello w", "orld"},
       {30, 24}},
      {"mixed breaks between han",
       "ab你好",
       {20, 0},
       LineBreakMode::WordWrap,
       false,
       {"ab你", "好"},
       {20, 24}},
      {"newline always breaks", "a\nb", {}, LineBreakMode::WordWrap, false, {"a", "b"}, {5, 24}},
      {"cut at the last line that fits",
       "你好世界你好",
       {20, 30},
       LineBreakMode::CharWrap,
       false,
       {"你好", "世界"},
       {20, 24}},
      {"tail truncation",
       "你好世界你好",
       {25, 12},
       LineBreakMode::CharWrap,
       true,
       {"你…"},
       {20, 12}},
      {"surrogate pair is one unit", "😀a", {}, LineBreakMode::WordWrap, false, {"😀a"}, {15, 12}},
      {"long word broken at graphemes",
       "mmmmm",
       {20, 0},
       LineBreakMode::WordWrap,
       false,
       {"mm", "mm", "m"},
       {15, 36}},
      {"empty text", "", {}, LineBreakMode::WordWrap, false, {}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No maxLines is passed, so only the height limits the lines.
    auto layout = TextMeasurer::layout(c.text, f, c.max, c.wrap, c.truncate);
    EXPECT_EQ(layout.lines, c.lines);
    EXPECT_DOUBLE_EQ(layout.size.width, c.size.width);
    EXPECT_DOUBLE_EQ(layout.size.height, c.size.height);
  }
}

TEST(TextMeasurerTest, UnitAdvancesAndBoldAlike) {
  EXPECT_DOUBLE_EQ(TextMeasurer::advance(U'中', Font::system(15)), 15);
  // Falls in a full-width range, so it takes the whole size, 15.
  EXPECT_DOUBLE_EQ(TextMeasurer::advance(U'，', Font::system(15)), 15);  // full-width comma
  // Bold does not change advances: 0.875 × 16 = 14.
  EXPECT_DOUBLE_EQ(TextMeasurer::advance(U'W', Font::boldSystem(16)), 14);
  EXPECT_DOUBLE_EQ(TextMeasurer::advance(U'😀', Font::system(16)), 16);
  // Half, a quarter and half of 16 for 'a', the space and 'b'.
  EXPECT_DOUBLE_EQ(TextMeasurer::width("a b", Font::system(16)), 8 + 4 + 8);
  // 15 × 1.2.
  EXPECT_DOUBLE_EQ(TextMeasurer::lineHeight(Font::system(15)), 18);
}

}  // namespace
}  // namespace ql::ui
