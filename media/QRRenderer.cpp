/*
 * Encodes the text with libqrencode and paints each dark module as a black square on a transparent
 * image, leaving three modules of margin on every side.
 */
#include "media/QRRenderer.h"

#include <qrencode.h>

#include <memory>

#include "platform/log/Log.h"

namespace ql {

ui::ImagePtr QRRenderer::render(const std::string& text, float side) {
  if (text.empty() || side < 1) return nullptr;
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
  if (!code) {
    QL_LOGE("QR encoding failed for a text of {} bytes", text.size());
    return nullptr;
  }
  const int n = code->width;
  // The symbol's width plus three margin modules on each side shares the side: a 21-module symbol
  // on 270 pixels gives 270 / 27 = 10-pixel modules.
  const float module = side / static_cast<float>(n + 6);
  ui::ImageContext ctx({side, side}, 1, false);
  const ui::Color black = ui::Color::black();
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col)
      if (code->data[row * n + col] & 1)
        ctx.fill({(col + 3) * module, (row + 3) * module, module, module}, black);
  return ctx.image();
}

}  // namespace ql
