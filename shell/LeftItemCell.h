#pragma once
// One item of the side menu: a button that, once it has its frame, gets its icon and white bold
// title and a blue background while pressed.
#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ql {

class LeftItemCell : public ui::Button {
 public:
  using ui::Button::Button;
  void initIcon(const std::string& icon, const std::string& text);

  std::shared_ptr<ui::ImageView> iconView;
  std::shared_ptr<ui::Label> textLabel;
  std::string className() const override { return "LeftItemCell"; }
};

}  // namespace ql
