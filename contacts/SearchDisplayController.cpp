/*
 * Wraps the kit's activation change, so the bars it would hide are shown again at once.
 */
#include "contacts/SearchDisplayController.h"

#include "platform/device/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace ql {

void SearchDisplayController::setActive(bool active, bool animated) {
  const double version = platform::Device::current().systemVersionNumber();
  // Versions from 6.0 up to just below 7 leave the status bar alone; e.g. 6.1 skips it, while 9.0
  // or 5.1 hide and reshow it.
  const bool touchesStatusBar = version < 6 || version >= 7;
  auto contents = searchContentsController();
  auto nav = contents ? contents->navigationController() : nullptr;
  if (touchesStatusBar) ui::StatusBar::shared().setHidden(true);
  if (nav) nav->setNavigationBarHidden(true, false);
  ui::SearchDisplayController::setActive(active, animated);
  if (nav) nav->setNavigationBarHidden(false, false);
  if (touchesStatusBar) ui::StatusBar::shared().setHidden(false);
}

}  // namespace ql
