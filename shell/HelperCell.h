#pragma once
// A tile of the teachers' and parents' tool grids: a white rounded button with the tool's icon
// and title; a touch on it shrinks it briefly (0.95 over 0.1 s, then back over 0.1 s).
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/CollectionView.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ql {

class HelperCell : public ui::CollectionViewCell {
 public:
  explicit HelperCell(ui::Rect frame = {});
  // Fills the tile of grid index `index` (its column decides the button's left margin).
  void setTile(int index, const std::string& icon, const std::string& title);

  std::shared_ptr<ui::Button> button;
  std::shared_ptr<ui::ImageView> icon;
  std::shared_ptr<ui::Label> title;
  std::function<void()> onTap;  // the button's touch-up inside
  std::string className() const override { return "HelperCell"; }

  static constexpr const char* kReuseIdentifier = "helperCell";
  static constexpr double kHeight = 80;
};

}  // namespace ql
