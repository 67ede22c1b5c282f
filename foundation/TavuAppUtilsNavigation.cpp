// The visual half of TavuAppUtils: navigation helpers, the back button, pickers and the browser
// factory.
#include "foundation/BaseViewController.h"
#include "foundation/BrowserScreen.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/CompatibilityUtil.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemScreens.h"
#include "platform/ui/Window.h"

namespace ql {
namespace {

// Styles the picker for the running system before presenting it; the completion given to present
// hides the status bar once the picker is up.
void presentPicker(const std::shared_ptr<ui::ViewController>& controller,
                   const std::shared_ptr<ui::ImagePickerController>& picker) {
  CompatibilityUtil::setImagePickerStyle(*picker);
  controller->present(picker, true, [] { ui::StatusBar::shared().setHidden(true, false); });
}

// Returns null in two cases: a null controller, which is silent, or a source the device lacks,
// which shows the device-unsupported toast. Otherwise the picker is configured but not yet
// presented.
std::shared_ptr<ui::ImagePickerController> makePicker(
    const std::shared_ptr<ui::ViewController>& controller, ui::ImageSource sourceType,
    bool allowsEditing) {
  if (!controller) return nullptr;
  if (!ui::ImagePickerController::isSourceTypeAvailable(sourceType)) {
    Toast::makeText(std::string(TavuAppUtils::kDeviceUnsupportedText));
    return nullptr;
  }
  auto picker = std::make_shared<ui::ImagePickerController>();
  picker->sourceType = sourceType;
  // The cast gives null when the controller is not an ImagePickerDelegate, and the picker then
  // gets a null delegate.
  picker->setDelegate(std::dynamic_pointer_cast<ui::ImagePickerDelegate>(controller));
  picker->allowsEditing = allowsEditing;
  return picker;
}

}  // namespace

// Walks the stack from its last entry towards its first and pops to the first controller that
// isOfClass accepts. If nothing matches, the stack is left unchanged. Null entries are skipped
// before the predicate sees them.
void TavuAppUtils::back(const std::shared_ptr<ui::NavigationController>& nav,
                        const std::function<bool(const ui::ViewController&)>& isOfClass) {
  if (!nav) return;
  // auto makes a copy of the stack, so popping inside the loop cannot invalidate the iterator
  // being walked.
  auto stack = nav->viewControllers();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (*it && isOfClass(**it)) {
      nav->popTo(*it, true);
      return;
    }
  }
}

// Same walk as back, but it looks for a MainFrame. The tab is selected before the pop, so the
// frame already shows that tab when it is revealed. Without selectedIndex the frame keeps its
// current tab, and without any MainFrame nothing happens.
void TavuAppUtils::goHome(const std::shared_ptr<ui::NavigationController>& nav,
                          std::optional<size_t> selectedIndex) {
  if (!nav) return;
  auto stack = nav->viewControllers();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    // A null entry or a controller of another class fails the cast and is skipped.
    if (auto* frame = dynamic_cast<MainFrame*>(it->get())) {
      if (selectedIndex) frame->selectTabBar(*selectedIndex);
      nav->popTo(*it, true);
      return;
    }
  }
}

// Builds a 30 by 40 button whose highlighted image is the same image made transparent with 0.2.
// The button is returned even for a null controller; it just goes into no navigation item.
std::shared_ptr<ui::Button> TavuAppUtils::addBackButton(
    const std::shared_ptr<ui::ViewController>& controller) {
  auto b = ui::Button::make({0, 0, 30, 40});
  auto image = ui::Image::named("nav_back");
  b->setImage(image, ui::ControlState::Normal);
  b->setImage(ButtonStyleUtil::transparentImage(image, 0.2), ui::ControlState::Highlighted);
  CompatibilityUtil::setCustomBackButtonStyle(*b);
  if (controller)
    controller->navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(b));
  return b;
}

// The action receives the controller as a ViewController. A tap target is added only when both
// controller and action are present; otherwise the button has no target.
std::shared_ptr<ui::Button> TavuAppUtils::addBackButton(
    const std::shared_ptr<ui::ViewController>& controller,
    std::function<void(ui::ViewController&)> action) {
  auto b = addBackButton(controller);
  if (controller && action)
    b->addTarget<ui::ViewController>(
        controller, ui::ControlEvent::TouchUpInside,
        [action](ui::ViewController& vc, ui::Control&) { action(vc); });
  return b;
}

// Nothing is presented when makePicker returned null.
void TavuAppUtils::openImagePicker(const std::shared_ptr<ui::ViewController>& controller,
                                   ui::ImageSource sourceType, bool allowsEditing) {
  if (auto picker = makePicker(controller, sourceType, allowsEditing))
    presentPicker(controller, picker);
}

void TavuAppUtils::openVideoPicker(const std::shared_ptr<ui::ViewController>& controller,
                                   ui::ImageSource sourceType, bool allowsEditing,
                                   double maximumDuration) {
  // Same null cases as openImagePicker. On top of those, this picker is limited to movies and
  // given the maximum duration.
  auto picker = makePicker(controller, sourceType, allowsEditing);
  if (!picker) return;
  picker->mediaTypes = {ui::kMediaTypeMovie};
  picker->videoMaximumDuration = maximumDuration;
  presentPicker(controller, picker);
}

void TavuAppUtils::pushBrowserController(
    const std::shared_ptr<ui::NavigationController>& nav, const std::string& url,
    const std::optional<std::string>& title, const std::optional<std::string>& cpId,
    const std::optional<std::string>& appPage,
    const std::shared_ptr<ui::ViewController>& backController) {
  if (!nav) return;
  // Both conditions must hold for the modern screen: useWkWebView() and a system version of at
  // least 9.0. For example, version 8.4 gets the older screen even when the flag is on.
  bool modern = useWkWebView() && platform::Device::current().systemVersionNumber() >= 9.0;
  auto screen = BrowserScreen::make(modern);
  // make may return null for a variant. That case is logged with the URL masked, and nothing is
  // pushed.
  if (!screen) {
    QL_LOGE("no browser screen registered for {}", platform::LogMask::url(url));
    return;
  }
  QL_LOGD("open {}", platform::LogMask::url(url));
  screen->url = url;
  // cpId and appPage are copied even when empty, so a nullopt here clears the screen's value.
  // Title and backController, by contrast, are applied only when given.
  screen->cpId = cpId;
  screen->appPage = appPage;
  if (title) screen->setTitle(*title);
  if (backController) screen->backController = backController;
  nav->push(screen, true);
}

}  // namespace ql
