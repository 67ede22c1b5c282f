// The voice control: its parts centred in a 40-point control, both content views visible when
// made, the stretchable backgrounds, and a tap on the add view's label reaching the control.
#include "messages/compose/VoiceButton.h"

#include <gtest/gtest.h>

#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

class VoiceButtonTest : public test::Fixture {};

TEST_F(VoiceButtonTest, PartsAreCentredAndBothViewsShowUntilTheOwnerChooses) {
  auto image = ui::Image::withColor(ui::Color::white(), {60, 60});
  auto b = VoiceButton::initWithSendView({15, 7.5, 345, 40}, image, image);
  EXPECT_EQ(b->icon_yuyin->frame(), (ui::Rect{20, 4, 32, 32}));
  EXPECT_EQ(b->addRecordView->frame(), (ui::Rect{52, 0, 293, 40}));
  EXPECT_EQ(b->titleLab->frame(), (ui::Rect{0, 8, 80, 24}));
  EXPECT_EQ(b->titleLab->text, "添加语音");
  EXPECT_EQ(b->rightBtn->frame(), (ui::Rect{263, (40 - 20.8) / 2, 12.8, 20.8}));
  EXPECT_EQ(b->soundsBtn->frame(), (ui::Rect{0, 5, 105, 30}));
  EXPECT_EQ(b->deleteButton->frame(), (ui::Rect{253, 0, 40, 40}));
  EXPECT_FALSE(b->addRecordView->isHidden());
  EXPECT_FALSE(b->recordedView->isHidden());
  ASSERT_EQ(b->subviews().size(), 3u);
  EXPECT_EQ(b->subviews()[1], b->addRecordView);
  for (int state : {ui::ControlState::Normal, ui::ControlState::Highlighted}) {
    auto bg = b->backgroundImage(state);
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->capInsets(), (ui::EdgeInsets{25, 10, 25, 10}));
    EXPECT_EQ(bg->resizingMode(), ui::ResizingMode::Stretch);
  }

  // In the add state a tap on the label is the control's.
  auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
  window->makeKeyAndVisible();
  window->addSubview(b);
  b->recordedView->setHidden(true);
  int taps = 0;
  b->addAction(ui::ControlEvent::TouchUpInside, [&taps](ui::Control&) { ++taps; });
  ASSERT_TRUE(ui::driver::tap(b->titleLab));
  EXPECT_EQ(taps, 1);
}

TEST_F(VoiceButtonTest, EveryHeightCentresItsPartsAndEachStateTakesItsTaps) {
  auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
  window->makeKeyAndVisible();
  for (double H : {40.0, 60.0}) {
    SCOPED_TRACE(H);
    auto b = VoiceButton::initWithSendView({15, 7.5, 345, H}, nullptr, nullptr);
    for (const ui::View::Ptr& part : std::initializer_list<ui::View::Ptr>{
             b->icon_yuyin, b->titleLab, b->rightBtn, b->soundsBtn, b->deleteButton}) {
      EXPECT_DOUBLE_EQ(part->frame().y() + part->frame().height() / 2, H / 2);
    }
    EXPECT_EQ(b->recordedView->frame(), b->addRecordView->frame());
    window->addSubview(b);
    int control = 0, play = 0, remove = 0;
    b->addAction(ui::ControlEvent::TouchUpInside, [&control](ui::Control&) { ++control; });
    b->soundsBtn->addAction(ui::ControlEvent::TouchUpInside, [&play](ui::Control&) { ++play; });
    b->deleteButton->addAction(ui::ControlEvent::TouchUpInside,
                               [&remove](ui::Control&) { ++remove; });
    // The add state: the arrow is the control's too.
    b->recordedView->setHidden(true);
    const ui::Rect arrow = b->rightBtn->frame();
    ASSERT_TRUE(ui::driver::tapPoint(
        {15 + 52 + arrow.x() + arrow.width() / 2, 7.5 + arrow.y() + arrow.height() / 2}));
    EXPECT_EQ(control, 1);
    // The recorded state, as the composers show it: play and delete take their own taps.
    b->addRecordView->setHidden(true);
    b->recordedView->setHidden(false);
    b->recordedView->setUserInteractionEnabled(true);
    ASSERT_TRUE(ui::driver::tap(b->soundsBtn));
    ASSERT_TRUE(ui::driver::tap(b->deleteButton));
    EXPECT_EQ(play, 1);
    EXPECT_EQ(remove, 1);
    EXPECT_EQ(control, 1);
    b->removeFromSuperview();
  }
}

}  // namespace
}  // namespace ql
