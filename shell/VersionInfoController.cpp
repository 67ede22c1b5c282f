/*
 * Sets up the version page: after the base setup it builds its views through the layout object. On
 * each appearance and disappearance it reports the start and end of a page view to analytics,
 * under the page's title.
 */
#include "shell/VersionInfoController.h"

#include "platform/services/Analytics.h"
#include "shell/VersionInfoControllerLayout.h"

namespace ql {

void VersionInfoController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  extendedLayout = false;  // the layout starts under the navigation bar
  setTitle(kPageName);
  view()->setBackgroundColor(ui::Color::white());
  layout_ = std::make_shared<VersionInfoControllerLayout>();
  layout_->m_InitView(self<VersionInfoController>());
}

void VersionInfoController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  platform::Analytics::shared().beginLogPageView(kPageName);
}

void VersionInfoController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(kPageName);
}

}  // namespace ql
