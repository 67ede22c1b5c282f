/*
 * Exercises the markup text view: a table of markup strings and their expected runs; styles,
 * measured height, drawing and link touches; and runs handed over through `setRuns` staying
 * literal. Each test builds its own view inside the shared fixture.
 */
#include "platform/ui/MarkupTextView.h"

#include <gtest/gtest.h>

#include "platform/ui/Describe.h"
#include "platform/ui/TextMeasurer.h"
#include "testing/Fixture.h"

namespace ql::ui {
namespace {

class MarkupTextViewTest : public test::Fixture {};

TEST_F(MarkupTextViewTest, SplitsLinksFromPlainText) {
  using R = std::vector<MarkupRun>;
  const std::string d = kMarkupDefaultStyle, l = kMarkupLinkStyle;
  struct Case {
    std::string markup;
    R runs;
  };
  // Each case pairs markup with the exact runs expected. This covers the empty, plain-only,
  // bar-less, unclosed and empty-link forms.
  for (const auto& [markup, runs] : std::vector<Case>{
           {"", {}},
           {"只有文字", {{"只有文字", d, ""}}},
           {"<_link>u1|张三：</_link>好看", {{"张三：", l, "u1"}, {"好看", d, ""}}},
           {"<_link>u1|张三</_link>, <_link>u2|李四</_link> 2人赞",
            {{"张三", l, "u1"}, {", ", d, ""}, {"李四", l, "u2"}, {" 2人赞", d, ""}}},
           {"a<_link>u9</_link>", {{"a", d, ""}, {"u9", l, "u9"}}},  // no "|": the target shows
           {"a<_link>u1|b", {{"a<_link>u1|b", d, ""}}},              // never closed: plain
           {"x<_link>u1|</_link>y", {{"xy", d, ""}}},                // an empty link shows nothing
       }) {
    EXPECT_EQ(MarkupTextView::parse(markup), runs) << markup;
  }
}

class LinkListener : public MarkupTextViewDelegate {
 public:
  std::vector<std::string> targets;
  void markupTextViewDidSelectLink(MarkupTextView&, const std::string& t) override {
    targets.push_back(t);
  }
};

TEST_F(MarkupTextViewTest, StylesHeightAndLinkTouches) {
  auto view = View::make<MarkupTextView>(Rect{5, 0, 100, 0});
  MarkupStyle normal{Font::boldSystem(12), Color::hex("#999999"), TextAlignment::Justified};
  MarkupStyle link = normal;
  link.color = Color::hex("#00a0e9");
  view->setStyle(kMarkupDefaultStyle, normal);
  view->setStyle(kMarkupLinkStyle, link);
  view->setText("<_link>u1|张三</_link>：这是一条很长的评论，会折成好几行");
  EXPECT_EQ(view->plainText(), "张三：这是一条很长的评论，会折成好几行");
  // The measurer decides: 19 full-width characters, 8 to a 100-point line, make 3 lines.
  double expected = TextMeasurer::measure(view->plainText(), Font::boldSystem(12), {100, 0}).height;
  EXPECT_EQ(view->suggestedHeight(), expected);
  // Three lines, each 1.2 times the 12-point font size.
  EXPECT_DOUBLE_EQ(expected, 3 * 12 * 1.2);
  // Even at width 0 the measurer gives one line, 12 × 1.2, not zero.
  EXPECT_DOUBLE_EQ(view->suggestedHeightForWidth(0), 12 * 1.2);
  // The draw pass shows each run in its style.
  view->setFrame({5, 0, 100, view->suggestedHeight()});
  view->displayIfNeeded();
  // The text has one link run and one plain run, so there are two draw operations, link first.
  ASSERT_EQ(view->lastDrawing().size(), 2u);
  EXPECT_EQ(view->lastDrawing()[0].color, Color::hex("#00a0e9"));
  EXPECT_EQ(view->lastDrawing()[1].color, Color::hex("#999999"));
  EXPECT_NE(describe(view).find("links=[u1]"), std::string::npos);
  // Link touches reach the delegate while it lives; without one they do nothing.
  EXPECT_TRUE(view->userTouchLink(0));
  auto listener = std::make_shared<LinkListener>();
  view->setDelegate(listener);
  EXPECT_TRUE(view->userTouchLink(0));
  // There is only one link, so index 1 is out of range.
  EXPECT_FALSE(view->userTouchLink(1));
  EXPECT_EQ(listener->targets, (std::vector<std::string>{"u1"}));
}

TEST_F(MarkupTextViewTest, RunsHandedOverStayLiteral) {
  auto view = View::make<MarkupTextView>(Rect{5, 0, 100, 0});
  // The empty link run is dropped, and the three plain runs merge into one. The link's tag-like
  // text is kept as it is.
  view->setRuns({{"<_link>x|y</_link>", kMarkupLinkStyle, "u1"},
                 {", ", kMarkupDefaultStyle, ""},
                 {"", kMarkupLinkStyle, "u2"},
                 {"a|b", kMarkupDefaultStyle, ""},
                 {" 2人赞", kMarkupDefaultStyle, ""}});
  // Adjacent plain runs merge and empty ones go, as parsing does; nothing inside is markup.
  ASSERT_EQ(view->runs().size(), 2u);
  // The merged run joins ", " + "a|b" + " 2人赞" with the "|" left as text.
  EXPECT_EQ(view->runs()[1], (MarkupRun{", a|b 2人赞", kMarkupDefaultStyle, ""}));
  EXPECT_EQ(view->linkTargets(), (std::vector<std::string>{"u1"}));
  EXPECT_EQ(view->plainText(), "<_link>x|y</_link>, a|b 2人赞");
  EXPECT_EQ(view->text(), view->plainText());
}

}  // namespace
}  // namespace ql::ui
