#pragma once
// The picker of the subscription screens: a white wheel at the bottom of the container with a
// white bar above it that holds "取消" at the left and "确定" at the right in the picker-bar button
// style. Both start hidden and show and hide together. The screen wires the two buttons.
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/Picker.h"

namespace ql {

class PickerBar {
 public:
  struct Geometry {
    double pickerHeight = 200;
    double barHeight = 44;
    ui::Size buttonSize{60, 30};
  };
  // Adds the bar and the picker to the bottom of `container` (its frame gives width and height).
  void build(const ui::View::Ptr& container, Geometry geometry);
  void build(const ui::View::Ptr& container) { build(container, Geometry{}); }
  void show(bool shown);
  bool isShown() const { return picker && !picker->isHidden(); }

  // Wires both buttons to the screen, on touch-up unless `onTouchDown`.
  template <class T>
  void wire(const std::shared_ptr<T>& screen, void (T::*cancel)(), void (T::*ok)(),
            bool onTouchDown = false) {
    const unsigned event =
        onTouchDown ? ui::ControlEvent::TouchDown : ui::ControlEvent::TouchUpInside;
    cancelBtn->addTarget<T>(screen, event, [cancel](T& s, ui::Control&) { (s.*cancel)(); });
    okBtn->addTarget<T>(screen, event, [ok](T& s, ui::Control&) { (s.*ok)(); });
  }

  std::shared_ptr<ui::PickerView> picker;
  ui::View::Ptr bar;
  std::shared_ptr<ui::Button> cancelBtn, okBtn;
};

}  // namespace ql
