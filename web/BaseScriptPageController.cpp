/*
 * Runs one script-page engine instance per rendering inside the screen. viewDidLoad measures the
 * page height, subscribes to the refresh notification and renders; each render destroys the
 * previous instance and builds a new one at the current width and height. Every engine callback
 * holds the screen weakly. The root view the engine creates replaces the shown page, so a failed
 * render leaves the old page in place. The screen's appearance calls and the render-finish
 * callback both go through updateInstanceState, which fires viewappear or viewdisappear only when
 * the state actually changes.
 */
#include "web/BaseScriptPageController.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "portal/PortalTicket.h"

namespace ql {
namespace {

using Level = ui::ScriptPageLog::Level;
using State = ui::ScriptPageInstance::State;

}  // namespace

BaseScriptPageController::~BaseScriptPageController() {
  // The instance is not torn down by anything else, so it is destroyed here when the screen goes.
  if (instance) instance->destroy();
}

void BaseScriptPageController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setupRightBarItem();
  view()->setBackgroundColor(ui::Color::white());
  view()->setClipsToBounds(true);
  // The first render is 64 points shorter than the view. viewDidLayoutSubviews later sets the full
  // height, and only renders after that use it.
  pageHeight = view()->bounds().height() - 64;
  std::weak_ptr<BaseScriptPageController> weak = self<BaseScriptPageController>();
  // The returned token is kept in refreshObserver_. The closure holds the screen weakly, so a
  // notification after the screen is gone does nothing.
  refreshObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
      kRefreshInstance, [weak](const platform::Notification&) {
        if (auto s = weak.lock()) s->notificationRefreshInstance();
      });
  render();
}

void BaseScriptPageController::setupRightBarItem() {
  // Any address starting with "http" qualifies, so both http and https bundles get the reload
  // item; file or nil addresses get none.
  if (url && url->rfind("http", 0) == 0) loadRefreshCtl();
}

void BaseScriptPageController::loadRefreshCtl() {
  auto item = ui::BarButtonItem::withImage("reload");
  item->setAction<BaseScriptPageController>(self<BaseScriptPageController>(),
                                            [](BaseScriptPageController& s) { s.refreshPage(); });
  navigationItem().setRightBarButtonItem(item);
}

void BaseScriptPageController::render() {
  width_ = view()->bounds().width();
  // The old instance is destroyed before it is replaced, so only one instance is ever live per
  // screen.
  if (instance) instance->destroy();
  instance = ui::ScriptPageInstance::make({0, 0, width_, pageHeight});
  instance->viewController = self<BaseScriptPageController>();
  std::weak_ptr<BaseScriptPageController> weak = self<BaseScriptPageController>();
  instance->onCreate = [weak](const ui::View::Ptr& root) {
    auto s = weak.lock();
    if (!s) return;
    // The engine's new root replaces the old page view only here; onFail is left empty, so a
    // failed render keeps the previous page.
    if (s->pageView) s->pageView->removeFromSuperview();
    s->pageView = root;
    s->view()->addSubview(root);
    ui::Accessibility::postScreenChanged(root);
  };
  instance->onFail = [] {};
  instance->onRenderFinish = [weak] {
    ui::ScriptPageLog::log(Level::Debug, "Render Finish...");
    // If the screen already appeared, the state is already Appeared and no second viewappear is
    // fired.
    if (auto s = weak.lock()) s->updateInstanceState(State::Appeared);
  };
  instance->onUpdateFinish = [] { ui::ScriptPageLog::log(Level::Debug, "Update Finish..."); };
  // With no address or a refused one, the instance still exists but renders nothing; only an error
  // line is logged.
  if (!url) {
    ui::ScriptPageLog::log(Level::Error, "error: render url is nil");
    return;
  }
  // Bundles run in the app: only the portal's own origins may provide them.
  if (!PortalTicket::isTrustedPage(*url)) {
    ui::ScriptPageLog::log(Level::Error, "error: render url refused");
    return;
  }
  instance->renderWithURL(*url);
}

void BaseScriptPageController::updateInstanceState(State state) {
  // Repeating the current state is a no-op. This is what keeps the event count at one when
  // rendering and appearing both report Appeared.
  if (!instance || instance->state == state) return;
  instance->state = state;
  if (state == State::Appeared) instance->fireEvent("_root", "viewappear");
  if (state == State::Disappeared) instance->fireEvent("_root", "viewdisappear");
}

void BaseScriptPageController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

void BaseScriptPageController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  if (instance) instance->fireGlobalEvent(ui::ScriptPageInstance::kAppActive);
  updateInstanceState(State::Appeared);
}

void BaseScriptPageController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  if (instance) instance->fireGlobalEvent(ui::ScriptPageInstance::kAppResign);
}

void BaseScriptPageController::viewDidDisappear(bool animated) {
  BaseViewController::viewDidDisappear(animated);
  updateInstanceState(State::Disappeared);
}

void BaseScriptPageController::viewDidLayoutSubviews() {
  BaseViewController::viewDidLayoutSubviews();
  // From here on, renders use the whole view height; the 64-point reserve applies only before the
  // first layout.
  pageHeight = view()->bounds().height();
}

void BaseScriptPageController::socketDidReceiveMessage(const std::string& message) {
  // Any other socket message is ignored.
  if (message == "refresh") render();
}

}  // namespace ql
