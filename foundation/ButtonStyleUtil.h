#pragma once
// The buttons' shared looks: the coloured action styles, picker-bar and two-colour styles, the
// grey pressed state, re-coloured and faded icons, the back and close buttons of the navigation
// bar, and the half turn. Lists of buttons end at their first absent button. Class-wide,
// stateless, main loop only; none of the buttons made here gets an action.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Bars.h"
#include "platform/ui/Control.h"

namespace ql {

namespace ui {
class ViewController;
}

class ButtonStyleUtil {
 public:
  using Buttons = std::vector<std::shared_ptr<ui::Button>>;

  static void setLoginBtnButtonStyle(const Buttons& buttons);
  static void setStepBtnButtonStyle(const Buttons& buttons);
  static void setRedBtnButtonStyle(const Buttons& buttons);
  static void setSearchSchoolBtnButtonStyle(const Buttons& buttons);
  static void setButtonStyle3(const Buttons& buttons);
  static void setButtonStyle4(const Buttons& buttons);
  static void setOpenBtnButtonStyle(const Buttons& buttons);
  static void setPickerBarButtonStyle(const Buttons& buttons);
  static void setButtonStyle2(const ui::Color& color, const ui::Color& selColor,
                              const Buttons& buttons);
  // A "#d9d9d9" picture of the first button's size as every button's pressed background.
  static void setPressImgToButton(const Buttons& buttons);

  // The picture's shape filled with the colour (same size, screen scale).
  static ui::ImagePtr changeImageColor(const ui::ImagePtr& image, const ui::Color& tintColor);
  // The picture at an alpha (same size, screen scale).
  static ui::ImagePtr transparentImage(const ui::ImagePtr& image, double alpha);

  static std::shared_ptr<ui::Button> addBackButton(
      const std::shared_ptr<ui::ViewController>& controller);
  static std::shared_ptr<ui::Button> addBackButtonWithText(
      const std::shared_ptr<ui::ViewController>& controller);
  // [back with text, close] as the left items; the list is returned.
  static std::vector<ui::BarButtonItem::Ptr> addBackAndCloseButton(
      const std::shared_ptr<ui::ViewController>& controller);

  // Half a turn; an interrupted turn starts again.
  static void rotate180(const ui::View::Ptr& view, double duration);
};

}  // namespace ql
