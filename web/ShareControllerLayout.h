#pragma once
// The views of the winner's card: the dimmed layer, the card with its background, picture, text
// and share button. The card grows with its text.
#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ql {

class ShareController;

class ShareControllerLayout {
 public:
  // Builds the views with the card's text and wires the button to the screen; returns the
  // container (the dimmed layer with the card on it), which the screen adds to its view.
  ui::View::Ptr m_InitView(const std::shared_ptr<ShareController>& screen, const std::string& text);

  ui::View::Ptr dimView;
  ui::View::Ptr cardView;
  std::shared_ptr<ui::ImageView> backgroundView, pictureView;
  std::shared_ptr<ui::Label> contentLabel;
  std::shared_ptr<ui::Button> shareButton;

  static constexpr double kTopBar = 64, kBottomBar = 49, kSide = 20;
  static constexpr double kPictureWidth = 200, kPictureHeight = 120;
  static constexpr double kGap = 15, kBottomMargin = 20;
};

}  // namespace ql
