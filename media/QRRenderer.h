#pragma once
// Draws a text's QR symbol (libqrencode: smallest version, level L, 8-bit, case-sensitive) as
// black modules on a transparent square of side x side pixels at scale 1, with a quiet zone of
// three modules around it.
#include <string>

#include "platform/ui/Image.h"

namespace ql {

class QRRenderer {
 public:
  // None for an empty text, a side under one pixel or a failed encoding.
  static ui::ImagePtr render(const std::string& text, float side);
};

}  // namespace ql
