#include "chat/ChatFaceView.h"

#include <gtest/gtest.h>

#include <random>

#include "chat/FaceFactory.h"
#include "platform/ui/Image.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

using Ranges = std::vector<std::string>;

Ranges rangesOf(const std::optional<std::string>& text) {
  Ranges r;
  ChatFaceView::getMessageRanges(text, r);
  return r;
}

std::string joined(const Ranges& r) {
  std::string s;
  for (const auto& p : r) s += p;
  return s;
}

std::string faces(int n, const std::string& markup = "<img src='12'>") {
  std::string s;
  for (int i = 0; i < n; ++i) s += markup;
  return s;
}

std::string repeat(const std::string& unit, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

class ChatFaceViewTest : public test::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // Face 29's picture stays out of the bundle in these tests: the missing-picture case uses it.
    for (int i = 0; i < 29; ++i) ui::Image::registerNamed("bq" + std::to_string(i) + ".png");
  }

  static constexpr ui::Size kMax{180, 5040};

  // Draws the ranges in a view of the measured size, checking that the drawing fits it.
  static std::vector<ui::DrawOp> drawn(const Ranges& ranges, int32_t fontSize,
                                       std::optional<std::string> color, ui::Size max = kMax) {
    const ui::Size size = ChatFaceView::getMessageSize(ranges, fontSize, max);
    auto view =
        ChatFaceView::getMessageView(ranges, {0, 0, size.width, size.height}, fontSize, color, max);
    EXPECT_EQ(view->backgroundColor(), ui::Color::clear());
    ui::DrawContext context;
    view->draw(context);
    for (const auto& op : context.ops) {
      EXPECT_LE(op.rect.maxX(), size.width + 1e-9) << op.name;
      EXPECT_LE(op.rect.y() + ChatFaceView::kLineHeight, size.height + 1) << op.name;
    }
    return context.ops;
  }
};

TEST_F(ChatFaceViewTest, SplitTable) {
  const std::vector<std::pair<std::string, Ranges>> cases = {
      {"", {""}},
      {"abc", {"abc"}},
      {"ab<img src='12'>cd", {"ab", "<img src='12'>", "cd"}},
      {"<img src='12'>", {"<img src='12'>", ""}},
      {"a<b", {"a<b"}},
      {"a<b>c>", {"a", "<b>", "c>"}},
      {"a>b<c>", {"a>b", "<c>", ""}},  // a ">" before the first "<" is text
      {"a>b", {"a>b"}},
      {"<a<b>>", {"<a<b>", ">"}},
      {"<img src='00'><img src='01'>x", {"<img src='00'>", "<img src='01'>", "x"}},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(rangesOf(text), want) << text;
  EXPECT_EQ(rangesOf(std::nullopt), Ranges{});
}

TEST_F(ChatFaceViewTest, RangesJoinBackAndKeepMarkupAlone) {
  std::mt19937 random(27);
  const std::vector<std::string> withStrayOpen = {"a", "中", "<", ">", "<img src='05'>"};
  const std::string markup = "<img src='05'>";
  for (int round = 0; round < 500; ++round) {
    std::string text, noStrayOpen;
    const int n = static_cast<int>(random() % 12);
    for (int i = 0; i < n; ++i) {
      const auto& token = withStrayOpen[random() % withStrayOpen.size()];
      text += token;
      if (token != "<") noStrayOpen += token;
    }
    EXPECT_EQ(joined(rangesOf(text)), text);
    // Without a "<" left open before it, every markup is a range of its own.
    const Ranges r = rangesOf(noStrayOpen);
    EXPECT_EQ(joined(r), noStrayOpen);
    size_t inText = 0;
    for (size_t at = noStrayOpen.find(markup); at != std::string::npos;
         at = noStrayOpen.find(markup, at + 1))
      ++inText;
    EXPECT_EQ(static_cast<size_t>(std::count(r.begin(), r.end(), markup)), inText) << noStrayOpen;
  }
}

TEST_F(ChatFaceViewTest, SizeTable) {
  struct Case {
    const char* name;
    std::string text;
    int32_t fontSize;
    ui::Size size;
  };
  const std::vector<Case> cases = {
      {"empty", "", 17, {0, 20}},
      {"one face", faces(1), 17, {20, 20}},
      {"nine faces fill the line", faces(9), 17, {180, 20}},
      {"the tenth wraps", faces(10), 17, {180, 40}},
      {"a face at W - 20 stays", faces(8) + faces(1, "<img src='03'>"), 2, {180, 20}},
      {"half a point beyond wraps", faces(8) + "i" + faces(1), 2, {180, 40}},  // 'i' is 0.5
      {"ten CJK at 17", repeat("中", 10), 17, {170, 20}},
      {"eleven CJK at 17", repeat("中", 11), 17, {180, 40}},
      {"fifteen CJK at 12", repeat("中", 15), 12, {180, 20}},
      {"sixteen CJK at 12", repeat("中", 16), 12, {180, 40}},
      {"font 0 is 17", repeat("中", 11), 0, {180, 40}},
      {"any other <...> is text", "<b>", 17, {25.5, 20}},
      {"a line feed ends the line", "a\nb", 17, {180, 40}},
      {"an emoji is one character", "😀", 17, {17, 20}},
  };
  for (const auto& c : cases) {
    const Ranges r = rangesOf(c.text);
    EXPECT_EQ(ChatFaceView::getMessageSize(r, c.fontSize, kMax), c.size) << c.name;
    drawn(r, c.fontSize, std::nullopt);  // measuring and drawing agree
  }
}

TEST_F(ChatFaceViewTest, DrawRecordings) {
  // A face 0.5 below its line, by its picture's name.
  auto ops = drawn(rangesOf("<img src='12'>"), 17, "#ffffff");
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].kind, ui::DrawOp::Picture);
  EXPECT_EQ(ops[0].name, "bq12.png");
  EXPECT_EQ(ops[0].rect, ui::Rect(0, 0.5, 20, 20));

  // Defaults: font 17, black; each text unit in its own rectangle, as high as the view.
  ops = drawn(rangesOf("ab"), 0, std::nullopt);
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].kind, ui::DrawOp::Text);
  EXPECT_EQ(ops[0].name, "a");
  EXPECT_EQ(ops[0].font, ui::Font::system(17));
  EXPECT_EQ(ops[0].color, ui::Color::hex("#000000"));
  EXPECT_EQ(ops[1].rect, ui::Rect(8.5, 0, 8.5, 20));

  // Text in its colour; "<b>" is text, not a face; an emoji is one unit; a line feed starts a
  // line and is not drawn; a face wraps like text.
  ops = drawn(rangesOf("<b>😀\nx<img src='00'>"), 12, "#ffffff");
  std::vector<std::string> names;
  for (const auto& op : ops) names.push_back(op.name);
  EXPECT_EQ(names, (std::vector<std::string>{"<", "b", ">", "😀", "x", "bq0.png"}));
  EXPECT_EQ(ops[0].color, ui::Color::hex("#ffffff"));
  EXPECT_EQ(ops[3].rect, ui::Rect(18, 0, 12, 40));
  EXPECT_EQ(ops[4].rect, ui::Rect(0, 20, 6, 40));
  EXPECT_EQ(ops[5].rect, ui::Rect(6, 20.5, 20, 20));

  // A missing picture draws nothing but takes its 20 points.
  ops = drawn(rangesOf("<img src='29'>a"), 17, std::nullopt);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].rect.x(), 20);

  // A letter with a combining mark is one unit.
  ops = drawn(rangesOf("e\u0301"), 17, std::nullopt);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].name, "e\u0301");

  // No ranges, nothing drawn.
  ChatMessageView empty({0, 0, 10, 10});
  ui::DrawContext context;
  empty.draw(context);
  EXPECT_TRUE(context.ops.empty());
}

TEST_F(ChatFaceViewTest, SettingRangesAsksForARedraw) {
  auto view = ChatFaceView::getMessageView(rangesOf("a"), {0, 0, 10, 20}, 17, "#000000", kMax);
  EXPECT_EQ(view->fontSize, 17);
  EXPECT_EQ(view->fontColor, "#000000");
  EXPECT_EQ(view->maxSize, kMax);
  view->displayIfNeeded();
  const int before = view->drawCount();
  view->setMessageRanges(rangesOf("b"));
  view->displayIfNeeded();
  EXPECT_EQ(view->drawCount(), before + 1);
  ASSERT_EQ(view->lastDrawing().size(), 1u);
  EXPECT_EQ(view->lastDrawing()[0].name, "b");
}

}  // namespace
}  // namespace ql
