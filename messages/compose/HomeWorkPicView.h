#pragma once
// The picture box of the homework composer: a stretchable background with the add tile, the
// hint "最多一张" and the delete button over the tile's corner. It only builds its parts; the
// composer switches them between the empty and the picture state and sets every action.
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ql {

class HomeWorkPicView : public ui::View {
 public:
  using Ptr = std::shared_ptr<HomeWorkPicView>;
  using ui::View::View;

  // A box of `frame` over `image` made stretchable (caps 25, 10, 25, 10; stretched, not tiled).
  // The background view takes `frame` itself, origin included, relative to the box.
  static Ptr initWithImageView(ui::Rect frame, const ui::ImagePtr& image);

  std::shared_ptr<ui::ImageView> pictureView;
  std::shared_ptr<ui::Button> addImgButton;
  std::shared_ptr<ui::Button> deleteButton;
  std::shared_ptr<ui::Label> label;  // inside pictureView

  std::string className() const override { return "HomeWorkPicView"; }
};

}  // namespace ql
