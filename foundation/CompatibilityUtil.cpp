/*
 * Keeps each version switch in one place. Every style setter calls isVersion6, which reads the
 * device profile on each call, and applies the older settings when it holds and the newer ones
 * otherwise. fixImageOrientation and getCurrentViewController do not depend on the version.
 */
#include "foundation/CompatibilityUtil.h"

#include "platform/device/Device.h"
#include "platform/ui/Control.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

namespace ql {

bool CompatibilityUtil::isVersion6() {
  double v = platform::Device::current().systemVersionNumber();
  // A range rather than a prefix test: 6.1 passes, while 5.1, 7.1.2 (read as 7.1) and 9.0 fail.
  return v >= 6.0 && v < 7.0;
}

void CompatibilityUtil::setTabBarItem(ui::TabBarItem& item, const std::string& image,
                                      const std::string& imageSel) {
  item.image = image;
  item.selectedImage = imageSel;
  if (isVersion6()) {
    // Finished pictures: both drawn as they are.
    item.renderingMode = ui::RenderingMode::AlwaysOriginal;
    item.selectedRenderingMode = ui::RenderingMode::AlwaysOriginal;
  } else {
    // Outside version 6 only the normal picture is left to the bar's tinting; the selected one is
    // still drawn as it is.
    item.renderingMode = ui::RenderingMode::Automatic;
    item.selectedRenderingMode = ui::RenderingMode::AlwaysOriginal;
  }
}

void CompatibilityUtil::setNavigationControllerStyle(ui::NavigationController& nav) {
  if (isVersion6()) nav.navigationBar()->setClipsToBounds(true);
}

void CompatibilityUtil::setImagePickerStyle(ui::ViewController& picker) {
  if (!isVersion6()) return;
  // A picker that is itself a navigation controller gets its bar clipped; any other picker gets
  // its root view clipped.
  if (auto nav = dynamic_cast<ui::NavigationController*>(&picker))
    nav->navigationBar()->setClipsToBounds(true);
  else
    picker.view()->setClipsToBounds(true);
}

void CompatibilityUtil::setTableViewStyle(ui::TableView& table) {
  // Version 6 keeps the table's defaults; newer systems get a zero separator inset and a clear
  // index background.
  if (isVersion6()) return;
  table.separatorInset = {};
  table.sectionIndexBackgroundColor = ui::Color::clear();
}

void CompatibilityUtil::setCustomBackButtonStyle(ui::Button& button) {
  button.imageEdgeInsets =
      isVersion6() ? ui::EdgeInsets{0, -4, 0, 0} : ui::EdgeInsets{0, -32, 0, 0};
}

void CompatibilityUtil::setTextViewPlaceholderStyle(ui::Label& label, ui::TextView& textView) {
  // The label spans the text view less 8 points on each side: a 200-point view gives 184.
  double w = textView.width() - 16;
  if (isVersion6()) {
    label.setFrame({8, 8, w, 20});
  } else {
    // Only newer systems change the container inset, and there the label sits one point higher, at
    // y 7.
    textView.textContainerInset = {8, 5, 5, 5};
    label.setFrame({8, 7, w, 20});
  }
}

ui::ImagePtr CompatibilityUtil::fixImageOrientation(const ui::ImagePtr& image) {
  if (!image || image->orientation() == ui::ImageOrientation::Up) return image;
  // The kit's routine turns the bitmap upright; the result then has one pixel per point.
  auto upright = image->fixedOrientation();
  // A picture already at one pixel per point, or one with no pixels to draw, is returned as the
  // kit produced it.
  if (upright->scale() == 1 || !upright->hasPixels()) return upright;
  ui::Size points = upright->size();
  ui::ImageContext ctx(points, 1, false);
  // Copy blending at scale 1 replaces every pixel of the context, so the result has as many pixels
  // as the picture has points.
  ctx.draw(*upright, {0, 0, points.width, points.height}, ui::BlendMode::Copy, 1);
  return ctx.image();
}

std::shared_ptr<ui::ViewController> CompatibilityUtil::getCurrentViewController() {
  auto window = ui::Window::keyWindow();
  if (!window) return nullptr;
  if (window->windowLevel() != ui::WindowLevel::Normal) {
    // The application lists its windows back to front.
    auto all = ui::Window::windows();
    // Walking from the back of the back-to-front list finds the frontmost normal-level window.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if ((*it)->windowLevel() == ui::WindowLevel::Normal) {
        window = *it;
        break;
      }
    }
  }
  // When the first subview's next responder is a view controller, that screen is returned; with no
  // subviews, or any other responder, the root screen is returned.
  if (!window->subviews().empty()) {
    auto next = window->subviews().front()->nextResponder();
    if (auto vc = std::dynamic_pointer_cast<ui::ViewController>(next)) return vc;
  }
  return window->rootViewController();
}

}  // namespace ql
