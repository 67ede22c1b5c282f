/*
 * Builds a tile half the screen wide, with a 50-point icon centred near the top and a centred
 * 14-point title below it.
 */
#include "messages/compose/SendModeView.h"

namespace ql {

std::shared_ptr<SendModeView> SendModeView::initWiteSendView(ui::Rect frame) {
  auto tile = std::make_shared<SendModeView>(frame);
  const double half = ui::Screen::bounds().width() / 2;
  // x = (half - 50) / 2; on a 375-wide screen, half is 187.5 and x is 68.75.
  tile->logView = std::make_shared<ui::ImageView>(ui::Rect{(half - 50) / 2, 15, 50, 50});
  tile->addSubview(tile->logView);
  tile->titleLabel = std::make_shared<ui::Label>(ui::Rect{0, 70, half, 12});
  tile->titleLabel->alignment = ui::TextAlignment::Center;
  tile->titleLabel->font = ui::Font::system(14);
  tile->addSubview(tile->titleLabel);
  return tile;
}

}  // namespace ql
