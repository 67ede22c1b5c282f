#pragma once
// A row of the class circle: a white card with the circle's picture, its name, the title of its
// latest reply, up to five member avatars, the post and user counts and an arrow. Short and tall
// layouts differ only in heights and tops (`CircleController::setViewFrame`).
#include <array>
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace ql {

class CircleCell : public ui::TableViewCell {
 public:
  CircleCell();
  void initCell();
  // The content view shrinks to 0.95 while pressed and grows back when let go.
  void setHighlighted(bool highlighted, bool animated) override;

  ui::View::Ptr rootView;
  std::shared_ptr<ui::ImageView> icon;
  std::shared_ptr<ui::Label> title1, title2;
  std::shared_ptr<ui::ImageView> postCountIcon, userCountIcon;
  std::shared_ptr<ui::Label> postCount, userCount;
  std::array<std::shared_ptr<ui::ImageView>, 5> avatars;
  std::shared_ptr<ui::Button> pointBtn;

  static constexpr const char* kPressKey = "iconAnimation";
};

}  // namespace ql
