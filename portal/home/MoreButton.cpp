/*
 * Builds the "更多" button: a right-aligned label and a small arrow, both centred in the frame's
 * height, in white or grey with a matching arrow image.
 */
#include "portal/home/MoreButton.h"

#include "platform/ui/Color.h"

namespace ql {

std::shared_ptr<MoreButton> MoreButton::make(ui::Rect frame, bool white) {
  auto button = std::make_shared<MoreButton>(frame);
  const double height = frame.height();
  // Centres the 20-high label: a 30-high frame puts it at y 5.
  button->label = std::make_shared<ui::Label>(ui::Rect{10, (height - 20) / 2, 40, 20});
  button->label->setText("更多");
  button->label->font = ui::Font::system(13);
  button->label->alignment = ui::TextAlignment::Right;
  button->label->textColor = ui::Color::hex(white ? "#ffffff" : "#999999");
  button->addSubview(button->label);
  // The arrow starts where the 40-wide label ends and is centred the same way.
  button->arrow_smallImg = std::make_shared<ui::ImageView>(ui::Rect{50, (height - 15) / 2, 15, 15});
  button->arrow_smallImg->setImageNamed(white ? "icon_arrow_small_white" : "icon_arrow_small");
  button->addSubview(button->arrow_smallImg);
  return button;
}

}  // namespace ql
