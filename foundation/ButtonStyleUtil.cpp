/*
 * Styles buttons from fixed tables of title colour, font size and stretchable picture names. Also
 * builds the navigation back and close buttons, makes tinted or faded copies of pictures, and
 * turns views half a turn. The style functions share apply and forEach: a list stops at its first
 * null button, and an empty list or a null first entry leaves everything untouched. Colours come
 * from the shared AppColor cache.
 */
#include "foundation/ButtonStyleUtil.h"

#include <map>

#include "foundation/AppColor.h"
#include "foundation/CompatibilityUtil.h"
#include "media/ImageUtil.h"
#include "platform/ui/ViewController.h"

namespace ql {
namespace {

// The title colour as "#rrggbb" text, the font size in points, and the names of the normal and
// highlighted background pictures.
struct ColouredStyle {
  const char* titleColor;
  double fontSize;
  const char* normal;
  const char* highlighted;
};

ui::ImagePtr stretchableNamed(const char* name) {
  auto img = ui::Image::named(name);
  // A missing picture gives null, and null is then set as that state's background.
  return img ? img->stretchable() : nullptr;
}

template <class Fn>
void forEach(const ButtonStyleUtil::Buttons& buttons, Fn fn) {
  for (const auto& b : buttons) {
    // The first null ends the list, so buttons after it are not styled.
    if (!b) break;
    fn(*b);
  }
}

void apply(const ButtonStyleUtil::Buttons& buttons, const ColouredStyle& s) {
  if (buttons.empty() || !buttons.front()) return;
  auto normal = stretchableNamed(s.normal);
  auto highlighted = stretchableNamed(s.highlighted);
  // Looked up once per call and held by reference, which the cache keeps valid.
  const auto& titleColor = AppColor::sharedAppColor().colorWithString(s.titleColor);
  forEach(buttons, [&](ui::Button& b) {
    b.layer().cornerRadius = 4;
    b.setClipsToBounds(true);
    b.setTitleColor(titleColor, ui::ControlState::Normal);
    b.setBackgroundImage(normal, ui::ControlState::Normal);
    b.setBackgroundImage(highlighted, ui::ControlState::Highlighted);
    b.titleLabel().font = ui::Font::system(s.fontSize);
  });
}

// The back button with text shared by the single and the back-and-close forms.
std::shared_ptr<ui::Button> backWithText(ui::EdgeInsets titleInsets) {
  auto b = ui::Button::make({0, 0, 50, 40});
  b->setImageNamed("nav_back", ui::ControlState::Normal);
  b->setImageNamed("nav_back_sel", ui::ControlState::Highlighted);
  b->setTitle("返回", ui::ControlState::Normal);
  b->titleLabel().font = ui::Font::system(16);
  b->titleEdgeInsets = titleInsets;
  b->imageEdgeInsets = {0, -26, 0, 0};
  return b;
}

}  // namespace

void ButtonStyleUtil::setLoginBtnButtonStyle(const Buttons& b) {
  apply(b, {"#ffffff", 17, "btn_login_blue01_normal", "btn_login_blue01_sel"});
}
void ButtonStyleUtil::setStepBtnButtonStyle(const Buttons& b) {
  apply(b, {"#ffffff", 17, "btn_blue02_normal", "btn_blue02_sel"});
}
void ButtonStyleUtil::setRedBtnButtonStyle(const Buttons& b) {
  // The same picture for both states, so pressing does not change the look.
  apply(b, {"#ffffff", 17, "btn_red01_normal", "btn_red01_normal"});
}
void ButtonStyleUtil::setSearchSchoolBtnButtonStyle(const Buttons& b) {
  apply(b, {"#8e8e8e", 14, "btn_login_white02_normal", "btn_login_white02_sel"});
}
void ButtonStyleUtil::setButtonStyle3(const Buttons& b) {
  apply(b, {"#ffffff", 15, "btn_orange40_normal", "btn_orange40_sel"});
}
void ButtonStyleUtil::setButtonStyle4(const Buttons& b) {
  apply(b, {"#ffffff", 15, "btn_yellow50_normal", "btn_yellow50_sel"});
}
void ButtonStyleUtil::setOpenBtnButtonStyle(const Buttons& b) {
  apply(b, {"#03a9f5", 15, "btn_ktqmr", "btn_ktqmr_sel"});
}

void ButtonStyleUtil::setPickerBarButtonStyle(const Buttons& buttons) {
  const auto& blue = AppColor::sharedAppColor().colorWithString("#157efb");
  forEach(buttons, [&](ui::Button& b) {
    b.layer().cornerRadius = 4;
    b.setClipsToBounds(true);
    b.setBackgroundColor(ui::Color::white());
    b.setTitleColor(blue, ui::ControlState::Normal);
    // The pressed title is the same blue at 40% opacity.
    b.setTitleColor(blue.withAlpha(0.4), ui::ControlState::Highlighted);
    b.titleLabel().font = ui::Font::system(17);
  });
}

void ButtonStyleUtil::setButtonStyle2(const ui::Color& color, const ui::Color& selColor,
                                      const Buttons& buttons) {
  if (buttons.empty() || !buttons.front()) return;
  // One-point pictures of the two colours, stretched over the button.
  auto normal = ImageUtil::createImageWithColor(color)->stretchable();
  auto pressed = ImageUtil::createImageWithColor(selColor)->stretchable();
  const auto& white = AppColor::sharedAppColor().colorWithString("#ffffff");
  forEach(buttons, [&](ui::Button& b) {
    b.layer().cornerRadius = 3;
    b.setClipsToBounds(true);
    b.setTitleColor(white, ui::ControlState::Normal);
    b.setBackgroundImage(normal, ui::ControlState::Normal);
    b.setBackgroundImage(pressed, ui::ControlState::Highlighted);
    b.titleLabel().font = ui::Font::system(11);
  });
}

void ButtonStyleUtil::setPressImgToButton(const Buttons& buttons) {
  if (buttons.empty() || !buttons.front()) return;
  // One grey picture, sized to the first button's frame and shared by every styled button.
  auto grey = AppColor::sharedAppColor().imageWithString("#d9d9d9", buttons.front()->frame().size);
  forEach(buttons,
          [&](ui::Button& b) { b.setBackgroundImage(grey, ui::ControlState::Highlighted); });
}

ui::ImagePtr ButtonStyleUtil::changeImageColor(const ui::ImagePtr& image,
                                               const ui::Color& tintColor) {
  if (!image) return nullptr;
  ui::Size s = image->size();
  // Drawn at the screen's scale, not opaque, and the same size in points as the source.
  ui::ImageContext ctx(s, ui::Screen::scale(), false);
  ctx.fill({0, 0, s.width, s.height}, tintColor);
  // DestinationIn keeps the fill only where the picture has alpha, giving the picture's shape in
  // the tint colour; a half-transparent pixel gives the tint at half opacity.
  ctx.draw(*image, {0, 0, s.width, s.height}, ui::BlendMode::DestinationIn, 1);
  return ctx.image();
}

ui::ImagePtr ButtonStyleUtil::transparentImage(const ui::ImagePtr& image, double alpha) {
  if (!image) return nullptr;
  ui::Size s = image->size();
  ui::ImageContext ctx(s, ui::Screen::scale(), false);
  // Copy draws the picture into the empty context at the given alpha, so each pixel's alpha is
  // scaled; 0.5 halves it.
  ctx.draw(*image, {0, 0, s.width, s.height}, ui::BlendMode::Copy, alpha);
  return ctx.image();
}

std::shared_ptr<ui::Button> ButtonStyleUtil::addBackButton(
    const std::shared_ptr<ui::ViewController>& controller) {
  auto b = ui::Button::make({0, 0, 30, 40});
  b->setImageNamed("nav_back", ui::ControlState::Normal);
  b->setImageNamed("nav_back_sel", ui::ControlState::Highlighted);
  // A null controller gets the button returned without it being placed.
  CompatibilityUtil::setCustomBackButtonStyle(*b);
  if (controller)
    controller->navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(b));
  return b;
}

std::shared_ptr<ui::Button> ButtonStyleUtil::addBackButtonWithText(
    const std::shared_ptr<ui::ViewController>& controller) {
  // The title is pulled 24 points left; the back-and-close form uses 26.
  auto b = backWithText({0, -24, 0, 0});
  if (controller)
    controller->navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(b));
  return b;
}

std::vector<ui::BarButtonItem::Ptr> ButtonStyleUtil::addBackAndCloseButton(
    const std::shared_ptr<ui::ViewController>& controller) {
  auto back = backWithText({0, -26, 0, 0});
  // Starts at x 50, right after the 50-wide back button.
  auto close = ui::Button::make({50, 0, 35, 40});
  close->setTitle("关闭", ui::ControlState::Normal);
  close->titleLabel().font = ui::Font::system(16);
  close->titleEdgeInsets = {0, -30, 0, 0};
  std::vector<ui::BarButtonItem::Ptr> items{ui::BarButtonItem::withCustomView(back),
                                            ui::BarButtonItem::withCustomView(close)};
  // Both items become the left items, replacing any that were there.
  if (controller) controller->navigationItem().leftItems = items;
  return items;
}

void ButtonStyleUtil::rotate180(const ui::View::Ptr& view, double duration) {
  if (!view) return;
  // Turns running per view: a turn interrupted by another turn of the same view does not start
  // again (two turns would otherwise interrupt each other forever).
  static std::map<const ui::View*, int>& running = *new std::map<const ui::View*, int>();
  const ui::View* key = view.get();
  // Counted before the animation starts, so a turn started while this one runs sees a count above
  // one.
  ++running[key];
  std::weak_ptr<ui::View> weak = view;
  ui::View::animate(
      duration,
      [weak] {
        if (auto v = weak.lock())
          v->setTransform(ui::AffineTransform::rotation(-3.141593).concat(v->transform()));
      },
      [weak, key, duration](bool finished) {
        // For example, two turns start and the count is 2; the first is interrupted, the count
        // drops to 1 and it stops; the second finishes, the count reaches 0 and the entry is
        // erased. A lone interrupted turn finds no entry and starts over.
        if (--running[key] == 0) running.erase(key);
        if (finished || running.count(key)) return;
        // Restarts only while the view still exists, since the weak pointer lets the view go in
        // the meantime.
        if (auto v = weak.lock()) rotate180(v, duration);
      });
}

}  // namespace ql
