/*
 * Checks a new cell's frames, fonts, colours, images and hidden parts at two screen widths. It
 * then checks that a press scales the content to 0.95 in 0.1 s, and that a release, even halfway
 * through a press, ends at full size with no animation left under the key.
 */
#include "messages/boxes/MessageCell.h"

#include "platform/device/Device.h"
#include "platform/ui/Animation.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

class MessageCellTest : public test::Fixture {};

TEST_F(MessageCellTest, AFreshCellHasItsFramesLooksAndOnlyTheThreeButtonsHidden) {
  // Two widths check every frame that is derived from the screen width.
  for (double W : {320.0, 414.0}) {
    SCOPED_TRACE(W);
    platform::Device::current().screenWidth = W;
    // The named images must be registered before the cell is built; with bg_lss_sign_no present,
    // signBtn gets its stretched background and 3-point caps.
    ui::Image::registerNamed("icon_lss_voicework", {25, 25});
    ui::Image::registerNamed("icon_lss_imgwork", {25, 25});
    ui::Image::registerNamed("bg_lss_sign_no", {20, 16});
    MessageCell cell;
    EXPECT_EQ(cell.selectionStyle, ui::SelectionStyle::None);
    // Colours are compared as uppercase hex strings, so "#fc2525" is checked as "#FC2525".
    auto hex = [](const ui::Color& c) { return c.toString(); };

    EXPECT_EQ(cell.icon->frame(), (ui::Rect{12, 6, 50, 50}));
    EXPECT_EQ(cell.icon->layer().cornerRadius, 25);
    EXPECT_TRUE(cell.icon->layer().masksToBounds);
    EXPECT_EQ(cell.unreadPoint->frame(), (ui::Rect{44, 6, 18, 18}));
    EXPECT_EQ(cell.unreadPoint->backgroundColor()->patternImage, "icon_xiaoxi_redpoint");
    EXPECT_EQ(cell.unreadPoint->font, ui::Font::system(10));
    EXPECT_EQ(cell.unreadPoint->alignment, ui::TextAlignment::Center);
    EXPECT_EQ(hex(cell.unreadPoint->textColor), "#FFFFFF");
    EXPECT_EQ(cell.title1->frame(), (ui::Rect{74, 12, W - 156, 15}));
    EXPECT_EQ(cell.title1->font, ui::Font::system(15));
    EXPECT_EQ(hex(cell.title1->textColor), "#000000");
    EXPECT_EQ(cell.title2->frame(), (ui::Rect{74, 39, W - 216, 14}));
    EXPECT_EQ(cell.title2->font, ui::Font::system(14));
    EXPECT_EQ(hex(cell.title2->textColor), "#8E8E8E");
    EXPECT_EQ(cell.time->frame(), (ui::Rect{W - 82, 12, 70, 11}));
    EXPECT_EQ(cell.time->font, ui::Font::system(11));
    EXPECT_EQ(cell.time->alignment, ui::TextAlignment::Right);
    EXPECT_EQ(cell.voiceWorkIcon->frame(), (ui::Rect{W - 58, 30, 25, 25}));
    EXPECT_EQ(cell.voiceWorkIcon->image()->name(), "icon_lss_voicework");
    EXPECT_EQ(cell.voiceWorkIcon->layer().cornerRadius, 12);
    EXPECT_EQ(cell.imgWorkIcon->frame(), (ui::Rect{W - 30, 30, 25, 25}));
    EXPECT_EQ(cell.imgWorkIcon->image()->name(), "icon_lss_imgwork");

    EXPECT_EQ(cell.signBtn->frame(), (ui::Rect{0, 12, 38, 16}));
    EXPECT_EQ(cell.signBtn->currentTitle(), "待签收");
    EXPECT_EQ(hex(*cell.signBtn->currentTitleColor()), "#FC2525");
    EXPECT_EQ(cell.signBtn->titleLabel().font, ui::Font::system(10));
    auto background = cell.signBtn->currentBackgroundImage();
    ASSERT_TRUE(background);
    EXPECT_EQ(background->capInsets(), (ui::EdgeInsets{3, 3, 3, 3}));
    EXPECT_EQ(cell.signedBtn->frame(), (ui::Rect{0, 12, 38, 16}));
    EXPECT_EQ(cell.signedBtn->currentTitle(), "已签收");
    EXPECT_EQ(hex(*cell.signedBtn->currentTitleColor()), "#0EC995");
    EXPECT_EQ(cell.readReportBtn->frame(), (ui::Rect{0, 39, 0, 14}));
    EXPECT_EQ(hex(*cell.readReportBtn->currentTitleColor()), "#8E8E8E");

    // Subviews come in the order initCell adds them: the only hidden ones are the three tag
    // buttons, ParticleButton first.
    std::vector<std::string> hidden;
    for (const auto& v : cell.contentView()->subviews())
      if (v->isHidden()) hidden.push_back(v->className());
    EXPECT_EQ(hidden, (std::vector<std::string>{"ParticleButton", "Button", "Button"}));
    EXPECT_TRUE(cell.signBtn->isHidden());
    EXPECT_TRUE(cell.signedBtn->isHidden());
    EXPECT_TRUE(cell.readReportBtn->isHidden());
    // Exactly the ten views that initCell adds.
    EXPECT_EQ(cell.contentView()->subviews().size(), 10u);
  }
}

TEST_F(MessageCellTest, PressingShrinksTheContentAndAReleaseMidwayEndsAtFullSize) {
  auto cell = std::make_shared<MessageCell>();
  auto content = cell->contentView();
  auto& animator = ui::Animator::shared();

  cell->setHighlighted(true, true);
  // The latest basic animation, which is the press just started.
  const auto* press = animator.last("basic");
  ASSERT_TRUE(press);
  EXPECT_EQ(press->key, "iconAnimation");
  EXPECT_DOUBLE_EQ(press->duration, 0.1);
  EXPECT_EQ(press->view.lock(), content);
  // After the 0.1 s duration the completion has set the 0.95 scale.
  advance(0.1);
  EXPECT_EQ(content->transform(), ui::AffineTransform::scale(0.95, 0.95));

  cell->setHighlighted(false, true);
  advance(0.1);
  EXPECT_EQ(content->transform(), ui::AffineTransform::identity());

  // Released half-way through the press: the release replaces it and ends at full size.
  cell->setHighlighted(true, true);
  // 0.05 s into the press, so the release starts from a scale between 0.95 and 1.
  advance(0.05);
  cell->setHighlighted(false, true);
  EXPECT_TRUE(animator.hasAnimation(*content, "iconAnimation"));
  // 0.2 s covers the whole 0.1 s release, after which the key holds no animation.
  advance(0.2);
  EXPECT_EQ(content->transform(), ui::AffineTransform::identity());
  EXPECT_FALSE(animator.hasAnimation(*content, "iconAnimation"));
}

}  // namespace
}  // namespace ql
