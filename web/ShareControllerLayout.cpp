/*
 * Builds the winner's card from the top down: a full-screen half-black layer, then a white rounded
 * card inset by the side margin below the top bar, then the background, the centred picture, the
 * wrapped text and the 120 by 30 share button. Each view is placed from the bottom of the one
 * above it. So the card's height is known only once the button is placed, and it is set last,
 * together with the background that fills the whole card.
 */
#include "web/ShareControllerLayout.h"

#include "foundation/AppColor.h"
#include "foundation/StringUtils.h"
#include "platform/ui/Window.h"
#include "web/ShareController.h"

namespace ql {

ui::View::Ptr ShareControllerLayout::m_InitView(const std::shared_ptr<ShareController>& screen,
                                                const std::string& text) {
  const double W = ui::Screen::bounds().width();
  const double H = ui::Screen::bounds().height();
  dimView = std::make_shared<ui::View>(ui::Rect{0, 0, W, H});
  dimView->setBackgroundColor(ui::Color::black().withAlpha(0.5));

  // The card starts a margin below the top bar; its height is set last, from the button.
  const double cardWidth = W - 2 * kSide;
  cardView = std::make_shared<ui::View>(ui::Rect{kSide, kTopBar + kSide, cardWidth, 0});
  cardView->setBackgroundColor(ui::Color::white());
  // The corner radius scales with the card: a 335-wide card gets 8.375.
  cardView->setCornerRadius(cardWidth / 40);
  cardView->setClipsToBounds(true);
  dimView->addSubview(cardView);

  backgroundView = std::make_shared<ui::ImageView>();
  backgroundView->setImageNamed("bg_hdtc@2x");
  cardView->addSubview(backgroundView);
  pictureView = std::make_shared<ui::ImageView>(
      ui::Rect{(cardWidth - kPictureWidth) / 2, kSide, kPictureWidth, kPictureHeight});
  pictureView->setImageNamed("img_llhb@2x");
  cardView->addSubview(pictureView);

  const double labelWidth = cardWidth - 2 * kSide;
  const ui::Font font = ui::Font::system(15);
  // The height bound of H*100 leaves the text unbounded in practice, so the label is as tall as
  // the wrapped text needs and nothing is cut.
  const double textHeight = StringUtils::getTextSize(text, font, {labelWidth, H * 100}).height;
  contentLabel = std::make_shared<ui::Label>(
      ui::Rect{kSide, kSide + kPictureHeight + kGap, labelWidth, textHeight});
  contentLabel->numberOfLines = 0;
  contentLabel->font = font;
  contentLabel->textColor = AppColor::sharedAppColor().colorWithString("#fb5733");
  contentLabel->setText(text);
  cardView->addSubview(contentLabel);

  // The label's bottom decides where the button goes. Longer text pushes the button and the card's
  // bottom down by exactly the label's extra height.
  const double buttonTop = contentLabel->frame().maxY() + kGap;
  shareButton = ui::Button::make({(cardWidth - 120) / 2, buttonTop, 120, 30});
  shareButton->setBackgroundImageNamed("btn_hdfx@2x");
  shareButton->setBackgroundImageNamed("btn_hdfx_sel@2x", ui::ControlState::Highlighted);
  shareButton->setTitle("分享给好友");
  shareButton->setTitleColor(AppColor::sharedAppColor().colorWithString("#ffffff"));
  shareButton->addTarget<ShareController>(
      screen, ui::ControlEvent::TouchUpInside, [](ShareController& s, ui::Control& c) {
        s.shareToFriends(std::static_pointer_cast<ui::View>(c.shared_from_this()));
      });
  cardView->addSubview(shareButton);

  // Example with a label 40 tall: the label top is 20+120+15=155 and its bottom 195. The button
  // top is 210 and its bottom 240, so the card is 260.
  const double cardHeight = shareButton->frame().maxY() + kBottomMargin;
  cardView->setFrame({kSide, kTopBar + kSide, cardWidth, cardHeight});
  backgroundView->setFrame({0, 0, cardWidth, cardHeight});
  return dimView;
}

}  // namespace ql
