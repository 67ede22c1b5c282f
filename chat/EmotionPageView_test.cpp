/*
 * Drives the face keyboard on a 320 by 568 device with pictures registered for faces 0 to 28. The
 * tests check the built layout and draw calls, a table of hit points with the selection and
 * magnifier frame after each, whole touch sequences through the test driver, and the page
 * control's response to content offsets. SetUp builds a fresh panel for each test, and its block
 * appends every reported name to `reported`.
 */
#include "chat/EmotionPageView.h"

#include <gtest/gtest.h>

#include "platform/device/Device.h"
#include "platform/ui/TestDriver.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

using Phase = ui::driver::TouchPhase;

// The face keyboard on a 320-point screen. Face 29's picture stays out of the bundle in the chat
// tests (the face text tests need one missing picture), so 29 faces are drawn.
class EmotionPageViewTest : public test::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // The screen size must be set before the panel is built, because page widths are read while
    // building.
    platform::Device::current().screenWidth = 320;
    platform::Device::current().screenHeight = 568;
    // Registers bq0.png to bq28.png, leaving bq29.png, the thirtieth face, unregistered.
    for (int i = 0; i < 29; ++i) ui::Image::registerNamed("bq" + std::to_string(i) + ".png");
    panel = EmotionPageView::initWithSelectBlock(
        [this](const std::string& name) { reported.push_back(name); });
    faces = panel->emotionView;
  }

  std::shared_ptr<EmotionPageView> panel;
  std::shared_ptr<EmotionView> faces;
  std::vector<std::string> reported;
};

TEST_F(EmotionPageViewTest, PagesAndPositions) {
  EXPECT_EQ(panel->frame(), ui::Rect(0, 0, 320, 155));
  // The 30 table faces fill one page of 21 and a second page of 9.
  ASSERT_EQ(faces->pageNumber(), 2);
  EXPECT_EQ(faces->items()[0].size(), 21u);
  EXPECT_EQ(faces->items()[1].size(), 9u);
  EXPECT_EQ(faces->items()[1][8].faceName, "[咖啡]");
  EXPECT_EQ(faces->frame(), ui::Rect(0, 0, 640, 135));
  EXPECT_EQ(faces->backgroundColor(), ui::Color::clear());
  EXPECT_EQ(faces->superview(), panel->scrollView);
  EXPECT_EQ(panel->scrollView->frame(), ui::Rect(0, 0, 320, 135));
  EXPECT_EQ(panel->scrollView->contentSize(), ui::Size(640, 135));
  EXPECT_TRUE(panel->scrollView->pagingEnabled);
  EXPECT_FALSE(panel->scrollView->showsHorizontalScrollIndicator);
  EXPECT_FALSE(panel->scrollView->clipsToBounds());
  EXPECT_EQ(panel->pageView->frame(), ui::Rect(140, 137, 40, 20));  // centred under the pages
  EXPECT_EQ(panel->pageView->numberOfPages, 2);
  EXPECT_EQ(faces->magnifyingView->frame(), ui::Rect(10, 10, 128, 128));
  EXPECT_EQ(faces->magnifiedFace->frame(), ui::Rect(22, 32, 30, 30));
  EXPECT_TRUE(faces->magnifyingView->isHidden());

  ui::DrawContext context;
  faces->draw(context);
  // One draw per registered face, in table order. The thirtieth face's cell is skipped.
  ASSERT_EQ(context.ops.size(), 29u);
  for (int i = 0; i < 29; ++i) {
    // For example, i = 22 gives page 1, column 1, row 0, so the expected origin is 377, 15.
    const int page = i / 21, col = i % 21 % 7, row = i % 21 / 7;
    EXPECT_EQ(context.ops[i].name, "bq" + std::to_string(i) + ".png");
    EXPECT_EQ(context.ops[i].rect, ui::Rect(15 + 42 * col + 320 * page, 15 + 45 * row, 30, 30))
        << i;
  }
}

// Cases run in order on one view. A case that selects nothing expects the magnifier where the
// previous hit left it.
TEST_F(EmotionPageViewTest, HitTestTable) {
  struct Case {
    const char* name;
    ui::Point at;
    std::optional<std::string> face;
    ui::Point magnifier;  // where the magnifier stands afterwards
  };
  // Example trace for "third row": x 100 becomes 90, which is column 2, and y 140 becomes 130,
  // which is row 2. That is index 16, and the magnifier goes to 84, 90 - 60 = 30. For "page 2,
  // last face": x 373 becomes 43, which is column 1, and y 56 becomes 46, which is row 1. That is
  // index 8 of page 1, and the magnifier goes to 362, -15.
  const std::vector<Case> cases = {
      {"left and top edges under 10 points", {5, 5}, "[呲牙]", {0, -60}},
      {"just before the next row", {9.9, 54.9}, "[呲牙]", {0, -60}},
      {"second row", {10, 55}, "[酷]", {0, -15}},
      {"columns beyond 6 clamp", {319, 10}, "[嘘]", {252, -60}},
      {"third row", {100, 140}, "[炸弹]", {84, 30}},
      {"a fourth row selects nothing", {100, 160}, std::nullopt, {84, 30}},
      {"page 2", {373, 11}, "[胜利]", {362, -60}},
      {"page 2, last face", {373, 56}, "[咖啡]", {362, -15}},
      {"page 2, an empty cell", {415, 56}, std::nullopt, {362, -15}},
      {"page 2, third row", {331, 101}, std::nullopt, {362, -15}},
      {"beyond the last page", {660, 20}, std::nullopt, {362, -15}},
      {"before the first page", {-1, 20}, std::nullopt, {362, -15}},
  };
  for (const auto& c : cases) {
    faces->faceTouch(c.at);
    EXPECT_EQ(faces->selectEmotionName(), c.face) << c.name;
    EXPECT_EQ(faces->magnifyingView->frame(), ui::Rect(c.magnifier.x, c.magnifier.y, 128, 128))
        << c.name;
  }
  // Each successful hit brings the magnifier to the end of the subview list.
  EXPECT_EQ(faces->subviews().back(), faces->magnifyingView);
}

TEST_F(EmotionPageViewTest, TouchSequences) {
  // Sliding across faces: only the face under the lift is reported, once.
  ui::driver::touch(faces, Phase::Began, {20, 20});
  EXPECT_FALSE(faces->magnifyingView->isHidden());
  EXPECT_FALSE(panel->scrollView->scrollEnabled);
  ui::driver::touch(faces, Phase::Moved, {62, 20});
  EXPECT_EQ(faces->magnifyingView->frame().origin, ui::Point(42, -60));
  ui::driver::touch(faces, Phase::Moved, {20, 70});
  ui::driver::touch(faces, Phase::Ended, {20, 70});
  EXPECT_EQ(reported, std::vector<std::string>{"[酷]"});
  EXPECT_TRUE(faces->magnifyingView->isHidden());
  EXPECT_TRUE(panel->scrollView->scrollEnabled);
  EXPECT_EQ(faces->selectEmotionName(), "[酷]");  // kept until the next touch

  // Lifted on an empty cell: nothing.
  ui::driver::touch(faces, Phase::Began, {373, 11});
  ui::driver::touch(faces, Phase::Moved, {415, 56});
  EXPECT_FALSE(faces->magnifyingView->isHidden());  // still the last face
  ui::driver::touch(faces, Phase::Ended, {415, 56});
  EXPECT_EQ(reported.size(), 1u);

  // Taken away by the system: scrolling back, magnifier gone, nothing reported.
  ui::driver::touch(faces, Phase::Began, {20, 20});
  ui::driver::touch(faces, Phase::Cancelled, {20, 20});
  EXPECT_TRUE(faces->magnifyingView->isHidden());
  EXPECT_TRUE(panel->scrollView->scrollEnabled);
  EXPECT_EQ(reported.size(), 1u);

  // Without a block a lift reports to nobody.
  faces->block = nullptr;
  ui::driver::touch(faces, Phase::Began, {20, 20});
  ui::driver::touch(faces, Phase::Ended, {20, 20});
  EXPECT_EQ(reported.size(), 1u);
}

TEST_F(EmotionPageViewTest, PageControlFollowsWholePages) {
  // Setting the offset reaches the delegate. 319 / 320 floors to page 0, and 320 / 320 gives page
  // 1.
  panel->scrollView->setContentOffset({319, 0});
  EXPECT_EQ(panel->pageView->currentPage, 0);
  panel->scrollView->setContentOffset({320, 0});
  EXPECT_EQ(panel->pageView->currentPage, 1);
  panel->scrollView->setContentOffset({0, 0});
  EXPECT_EQ(panel->pageView->currentPage, 0);
}

}  // namespace
}  // namespace ql
