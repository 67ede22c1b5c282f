/*
 * Builds a tool tile whose button carries the icon and the title. The tile animates a press,
 * forwards a completed tap to onTap, and is shifted by column when setTile fills it.
 */
#include "shell/HelperCell.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/StyleUtil.h"
#include "platform/log/Log.h"
#include "platform/ui/Animation.h"

namespace ql {

HelperCell::HelperCell(ui::Rect frame) : ui::CollectionViewCell(frame) {
  const double W = ui::Screen::bounds().width();
  // The button is 15 points narrower than its half-screen cell: for example, W 375 gives cells of
  // 187.5 and buttons of 172.5.
  const double bw = W / 2 - 15;
  setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  button = std::make_shared<ui::Button>(ui::Rect{12, 0, bw, 74});
  button->setBackgroundColor(ui::Color::white());
  button->setCornerRadius(5);
  ButtonStyleUtil::setPressImgToButton({button});
  // Weak captures keep the button's own actions from holding the button alive.
  std::weak_ptr<ui::Button> weak = button;
  button->addAction(ui::ControlEvent::TouchDown, [weak](ui::Control&) {
    auto b = weak.lock();
    if (!b) return;
    // The press shows whether or not the tap finishes.
    ui::Animator::shared().animate(
        0.1, 0, "cellAnimation", [b] { b->setTransform(ui::AffineTransform::scale(0.95, 0.95)); },
        [weak](bool) {
          auto again = weak.lock();
          if (!again) return;
          ui::Animator::shared().animate(
              0.1, 0, "completion",
              [again] { again->setTransform(ui::AffineTransform::identity()); }, nullptr);
        });
  });
  button->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
    if (onTap) onTap();
  });
  contentView()->addSubview(button);
  // Icon 50, gap 12 and title 60 add up to 122, so (bw - 122) / 2 centres the pair in the button.
  icon = std::make_shared<ui::ImageView>(ui::Rect{(bw - 122) / 2, 12, 50, 50});
  button->addSubview(icon);
  title = std::make_shared<ui::Label>(ui::Rect{(bw - 122) / 2 + 62, 29.5, 60, 15});
  title->textColor = AppColor::sharedAppColor().colorWithString("#000000");
  title->font = ui::Font::system(15);
  button->addSubview(title);
}

void HelperCell::setTile(int index, const std::string& iconName, const std::string& text) {
  // Even indices are the left column. A 12-point margin there and 3 in the right column leave 12
  // points at each screen edge and 6 between the two buttons.
  StyleUtil::setViewLeft(button, index % 2 == 0 ? 12 : 3);
  icon->setImageNamed(iconName);
  title->setText(text);
  QL_LOGI("helper tile {} {} {}", index, iconName, text);
}

}  // namespace ql
