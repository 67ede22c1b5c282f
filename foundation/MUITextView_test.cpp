/*
 * Drives both text views inside a visible window: placeholder creation, style and visibility
 * across drawing, typing, deleting and setText, indifference to other and destroyed views, and a
 * responder override that lasts only as long as its view.
 */
#include "foundation/MUITextView.h"

#include <gtest/gtest.h>

#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

class TextViewsTest : public test::Fixture {
 protected:
  void SetUp() override {
    test::Fixture::SetUp();
    window = ui::Window::make();
    window->makeKeyAndVisible();
  }
  bool placeholderShows(const MUITextView& v) {
    auto l = v.placeholderLabel();
    // Shown means the label exists, is not hidden and is fully opaque, matching what
    // textViewChanged sets.
    return l && !l->isHidden() && l->alpha() == 1;
  }
  std::shared_ptr<ui::Window> window;
};

TEST_F(TextViewsTest, PlaceholderAcrossDrawTypingDeletingAndSetText) {
  auto view = std::make_shared<MUITextView>(ui::Rect{0, 0, 200, 100});
  EXPECT_FALSE(view->autocorrection);
  view->setPlaceholder("说点什么吧");
  auto label = view->placeholderLabel();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->tag(), MUITextView::kPlaceholderTag);
  EXPECT_EQ(label->textColor.toString(), "#CDCDCD");
  EXPECT_EQ(label->font, ui::Font::system(14));
  EXPECT_EQ(label->frame(), (ui::Rect{8, 7, 184, 20}));
  EXPECT_EQ(view->subviews().front(), label);  // behind the text
  window->addSubview(view);
  // Drawing runs initSubviews, which keeps the label visible because the text is empty.
  ui::View::runPendingPasses();  // the first draw
  EXPECT_GE(view->drawCount(), 1);
  EXPECT_TRUE(placeholderShows(*view));

  ASSERT_TRUE(ui::driver::type(view, "好"));
  EXPECT_FALSE(placeholderShows(*view));
  ASSERT_TRUE(ui::driver::deleteBackward(view));
  EXPECT_TRUE(placeholderShows(*view));
  view->setText("代码里写的");
  EXPECT_FALSE(placeholderShows(*view));  // at once, without a draw
  view->setText("");
  EXPECT_TRUE(placeholderShows(*view));

  // Another text view's change is not this one's.
  auto other = std::make_shared<MUITextView>(ui::Rect{0, 120, 200, 100});
  window->addSubview(other);
  ASSERT_TRUE(ui::driver::type(other, "x"));
  // Typing into other posts a notification with other as sender, which this view's observer
  // ignores, so its placeholder stays.
  EXPECT_TRUE(placeholderShows(*view));

  view->setPlaceholder("一段更长的提示文字");
  EXPECT_EQ(label->text, "一段更长的提示文字");
  // Nine characters at 14 points each: setPlaceholder resizes the existing label to its measured
  // text.
  EXPECT_EQ(label->width(), 14 * 9);
}

TEST_F(TextViewsTest, NoLabelWithoutPlaceholderAndNoCallsAfterDestruction) {
  auto view = std::make_shared<MUITextView>(ui::Rect{0, 0, 200, 100});
  window->addSubview(view);
  ui::View::runPendingPasses();
  ASSERT_TRUE(ui::driver::type(view, "abc"));
  ASSERT_TRUE(ui::driver::deleteBackward(view));
  view->setText("");
  ui::View::runPendingPasses();
  EXPECT_FALSE(view->placeholderLabel());
  // With no placeholder, initSubviews never creates a label, so no subview carries the tag.
  EXPECT_EQ(view->viewWithTag(MUITextView::kPlaceholderTag), nullptr);
  // A destroyed view hears nothing more (its observation ended with it).
  auto gone = std::make_shared<MUITextView>(ui::Rect{});
  gone->setPlaceholder("p");
  gone.reset();
  // Were the destroyed view still observing, this typing would reach a freed object.
  ASSERT_TRUE(ui::driver::type(view, "x"));
}

TEST_F(TextViewsTest, OverrideResponderWhileItsOwnerLives) {
  auto text = std::make_shared<ResponderTextView>(ui::Rect{0, 0, 200, 40});
  window->addSubview(text);
  auto natural = text->nextResponder();
  // Recorded to compare against once the override has ended.
  bool plainPaste = text->canPerformAction("paste:");
  {
    auto bubble = ui::View::make(ui::Rect{0, 50, 100, 40});
    text->setOverrideNextResponder(bubble);
    EXPECT_EQ(text->nextResponder(), bubble);
    for (const char* action : {"paste:", "copy:", "select:", "delete:"})
      EXPECT_FALSE(text->canPerformAction(action)) << action;
    // A null override clears it and restores the natural next responder.
    text->setOverrideNextResponder(nullptr);
    EXPECT_EQ(text->nextResponder(), natural);
    // Set again so that leaving the block, which drops the only strong reference to bubble, ends
    // the override by expiry.
    text->setOverrideNextResponder(bubble);
  }
  // The bubble is gone: a plain text view again.
  EXPECT_EQ(text->overrideNextResponder(), nullptr);
  EXPECT_EQ(text->nextResponder(), natural);
  EXPECT_EQ(text->canPerformAction("paste:"), plainPaste);
}

}  // namespace
}  // namespace ql
