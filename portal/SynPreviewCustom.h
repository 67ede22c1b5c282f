#pragma once
// A preview tile of the home page's "同步预习" block: the title and the learners' line at the
// left, a tappable picture at the right end.
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ql {

class SynPreviewCustom : public ui::View {
 public:
  static constexpr double kPictureSize = 70;
  static std::shared_ptr<SynPreviewCustom> initWithSynPreview(ui::Rect frame);

  // "%d人正在学习": the number in the label's colour, the five characters after it in grey.
  void showLearners(int count);

  std::shared_ptr<ui::ImageView> imgView;
  std::shared_ptr<ui::Label> title;
  std::shared_ptr<ui::Label> num;
  // Declared for the tile's course name; nothing fills it.
  std::shared_ptr<ui::Label> course;

  std::string className() const override { return "SynPreviewCustom"; }
  using ui::View::View;
};

}  // namespace ql
