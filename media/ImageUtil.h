#pragma once
// The one place that decides how large a picked or captured picture may become: scaling to a
// width or into a box, centre squares, one-colour pictures and turning photos upright. Stateless
// and class-wide; the input picture is never changed, and "the same picture" is the very object
// passed in. Sizes are whole points; derived sizes multiply first and divide last, truncating.
#include "platform/ui/Image.h"

namespace ql {

class ImageUtil {
 public:
  // Scaled down to width W, aspect kept; the same picture when it is not wider than W.
  static ui::ImagePtr compress(const ui::ImagePtr& image, int newWidth);
  // Fitted into W x H: ordinary aspects (1/3 <= h/w <= 3) are scaled (a picture wider than W
  // takes width W whatever its height); very tall ones keep their top, very wide ones their left
  // side. The same picture when it already fits.
  static ui::ImagePtr compress(const ui::ImagePtr& image, int newWidth, int newHeight);
  // Exactly width x height at scale 1, upright, the aspect not kept.
  static ui::ImagePtr drawInRect(const ui::ImagePtr& image, int width, int height);
  // The centred S x S square after the shorter side was scaled to S (smaller pictures grow).
  static ui::ImagePtr cutImage(const ui::ImagePtr& image, int width);
  // 1 x 1 point at scale 1.
  static ui::ImagePtr createImageWithColor(const ui::Color& color);
  // Upright at scale 1; the same picture when already up.
  static ui::ImagePtr fixImageOrientation(const ui::ImagePtr& image);
};

}  // namespace ql
