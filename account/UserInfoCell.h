#pragma once
// One row of the user information: title on the left, value on the right, an optional round
// picture (the avatar row) and a hairline. While highlighted the row shrinks a little.
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace ql {

class UserInfoCell : public ui::TableViewCell {
 public:
  UserInfoCell();
  void setHighlighted(bool highlighted, bool animated) override;

  std::shared_ptr<ui::Label> title, value;
  std::shared_ptr<ui::ImageView> rightIcon, separator;
  std::string className() const override { return "UserInfoCell"; }

  static constexpr const char* kAnimationKey = "iconAnimation";
};

}  // namespace ql
