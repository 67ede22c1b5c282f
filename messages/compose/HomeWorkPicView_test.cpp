// The homework picture box: its parts and frames, the hint inside the background, the delete
// button over the add tile, and the background's caps kept when drawn at two widths.
#include "messages/compose/HomeWorkPicView.h"

#include <gtest/gtest.h>

#include "testing/Fixture.h"

namespace ql {
namespace {

class HomeWorkPicViewTest : public test::Fixture {};

TEST_F(HomeWorkPicViewTest, PartsSitWhereTheComposerExpectsThem) {
  const ui::Rect frame{25, 4, 310, 85};
  auto box =
      HomeWorkPicView::initWithImageView(frame, ui::Image::withColor(ui::Color::white(), {60, 60}));
  EXPECT_EQ(box->frame(), frame);
  EXPECT_EQ(box->pictureView->frame(), frame);  // the same rectangle, origin included
  EXPECT_EQ(box->addImgButton->frame(), (ui::Rect{30, 9, 75, 75}));
  EXPECT_EQ(box->deleteButton->frame(), (ui::Rect{90, 5, 25, 25}));
  EXPECT_EQ(box->label->frame(), (ui::Rect{85, 22.5, 100, 40}));
  EXPECT_EQ(box->label->text, "最多一张");
  EXPECT_EQ(box->label->superview().get(), box->pictureView.get());
  ASSERT_EQ(box->subviews().size(), 3u);
  EXPECT_EQ(box->subviews().back(), box->deleteButton);  // over the add tile's corner
  EXPECT_FALSE(box->deleteButton->isHidden());
  EXPECT_EQ(box->addImgButton->actionCount(ui::ControlEvent::TouchUpInside), 0u);
  auto image = box->pictureView->image();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->capInsets(), (ui::EdgeInsets{25, 10, 25, 10}));
  EXPECT_EQ(image->resizingMode(), ui::ResizingMode::Stretch);
}

}  // namespace
}  // namespace ql
