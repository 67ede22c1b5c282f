/*
 * Fills a side-menu button with its parts once its frame is set: a highlighted background image
 * drawn at the frame's size, a 22-point icon centred vertically, and a white bold title just to
 * its right. Because both sizes come from the frame, initIcon must run after the cell has its
 * final frame.
 */
#include "shell/LeftItemCell.h"

#include "foundation/AppColor.h"
#include "foundation/StyleUtil.h"

namespace ql {

void LeftItemCell::initIcon(const std::string& icon, const std::string& text) {
  const double w = frame().width();
  const double h = frame().height();
  setBackgroundImage(AppColor::sharedAppColor().imageWithString("#03a9f5", {w, h}),
                     ui::ControlState::Highlighted);
  // Taller phones (resolution classes 4 and 5) have room to move the column right.
  const auto resolution = UIDeviceResolutions::currentResolution();
  const double x =
      resolution == ResolutionPhone1334 || resolution == ResolutionPhoneLarge ? 88 : 65;
  // With the menu's 43-point rows the icon's top is (43 − 22) / 2 = 10.5. With x = 65 the title
  // starts at 65 + 22 + 6 = 93.
  iconView = std::make_shared<ui::ImageView>(ui::Rect{x, (h - 22) / 2, 22, 22});
  iconView->setImageNamed(icon);
  addSubview(iconView);
  textLabel = std::make_shared<ui::Label>(ui::Rect{x + 22 + 6, (h - 22) / 2, w - x - 22, 22});
  textLabel->setText(text);
  textLabel->textColor = ui::Color::white();
  textLabel->alignment = ui::TextAlignment::Left;
  textLabel->font = ui::Font::named("Helvetica-Bold", 15);
  addSubview(textLabel);
}

}  // namespace ql
