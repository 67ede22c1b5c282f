/*
 * Builds the picker and its button bar inside a container, sized from the container's own frame.
 * The wheel takes the bottom `pickerHeight` and the bar sits directly above it. "取消" is placed 5
 * points from the left edge and "确定" 5 points from the right, both vertically centred in the bar.
 * Both views end hidden, and `show` toggles them together.
 */
#include "subscription/PickerBar.h"

#include "foundation/ButtonStyleUtil.h"

namespace ql {

void PickerBar::build(const ui::View::Ptr& container, Geometry g) {
  const double W = container->width(), H = container->height();
  // With the default geometry in a 600-high container, the bar starts at 600 − 200 − 44 = 356 and
  // the wheel at 400.
  const double barTop = H - g.pickerHeight - g.barHeight;
  picker = std::make_shared<ui::PickerView>(ui::Rect{0, H - g.pickerHeight, W, g.pickerHeight});
  picker->setBackgroundColor(ui::Color::white());
  bar = std::make_shared<ui::View>(ui::Rect{0, barTop, W, g.barHeight});
  bar->setBackgroundColor(ui::Color::white());
  // Centres the buttons in the bar: (44 − 30) / 2 = 7 with the defaults.
  const double y = (g.barHeight - g.buttonSize.height) / 2;
  cancelBtn = ui::Button::make({5, y, g.buttonSize.width, g.buttonSize.height});
  cancelBtn->setTitle("取消");
  okBtn =
      ui::Button::make({W - 5 - g.buttonSize.width, y, g.buttonSize.width, g.buttonSize.height});
  okBtn->setTitle("确定");
  ButtonStyleUtil::setPickerBarButtonStyle({cancelBtn, okBtn, nullptr});
  bar->addSubview(cancelBtn);
  bar->addSubview(okBtn);
  container->addSubview(bar);
  container->addSubview(picker);
  // Starts hidden; `isShown` then reads false until the screen calls `show(true)`.
  show(false);
}

void PickerBar::show(bool shown) {
  picker->setHidden(!shown);
  bar->setHidden(!shown);
}

}  // namespace ql
