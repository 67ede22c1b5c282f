#pragma once
// The "更多" button of a home block: the text right-aligned beside a small arrow, dark on light
// blocks and white on pictures.
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ql {

class MoreButton : public ui::Button {
 public:
  static std::shared_ptr<MoreButton> make(ui::Rect frame, bool white);

  std::shared_ptr<ui::Label> label;
  std::shared_ptr<ui::ImageView> arrow_smallImg;

  std::string className() const override { return "MoreButton"; }
  using ui::Button::Button;
};

}  // namespace ql
