/*
 * Builds a subject row: the name on the left, a tick as the accessory view, and a thin separator
 * at the bottom of the 44-point row. setChosen sets the colour and the tick together, and isChosen
 * reads the tick back, so the two cannot disagree. A press scales the content between 1 and 0.95
 * over a tenth of a second.
 */
#include "timetable/SubjectCell.h"

#include "foundation/AppColor.h"
#include "platform/ui/Animation.h"

namespace ql {

SubjectCell::SubjectCell(ui::CellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  initCell();
}

void SubjectCell::initCell() {
  const double W = ui::Screen::bounds().width();
  subjcetLabel = std::make_shared<ui::Label>(ui::Rect{20, 12, 120, 20});
  subjcetLabel->font = ui::Font::system(20);
  contentView()->addSubview(subjcetLabel);
  selectImg = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 15, 15});
  selectImg->setImageNamed("icon_selected");
  accessoryView = selectImg;
  auto separator = std::make_shared<ui::ImageView>(ui::Rect{0, 43.5, W - 10, 0.5});
  separator->setImageNamed("bg_list_line");
  contentView()->addSubview(separator);
  // A new cell starts unchosen, with a grey name and the tick hidden.
  setChosen(false);
}

void SubjectCell::setChosen(bool chosen) {
  subjcetLabel->textColor =
      AppColor::sharedAppColor().colorWithString(chosen ? "#1fbaf3" : "#444444");
  selectImg->setHidden(!chosen);
}

void SubjectCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  ui::BasicAnimation scale;
  scale.keyPath = "transform.scale";
  scale.from =
      highlighted ? std::vector<double>{1, 1} : std::vector<double>{kPressedScale, kPressedScale};
  scale.to =
      highlighted ? std::vector<double>{kPressedScale, kPressedScale} : std::vector<double>{1, 1};
  scale.duration = kPressSeconds;
  auto content = contentView();
  const double target = scale.to[0];
  // The completion holds the content weakly. It sets the end scale as the content's transform only
  // when the animation finished, so the pressed or restored size stays; an interrupted press
  // leaves the transform unchanged.
  scale.completion = [weak = std::weak_ptr<ui::View>(content), target](bool finished) {
    if (auto v = weak.lock(); v && finished)
      v->setTransform(ui::AffineTransform::scale(target, target));
  };
  ui::Animator::shared().addBasic(*content, scale, kAnimationKey);
}

}  // namespace ql
