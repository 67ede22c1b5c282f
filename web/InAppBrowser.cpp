/*
 * Code shared by the two in-app browsers. viewDidLoad builds a web view of the kind the subclass
 * names, hooks the navigation bar's back and close buttons to backAction and closeAction, calls
 * willLoadPage, and then loads url. Back and close first look for a live return screen and pop to
 * it; otherwise back walks the page history and then goes home, while close goes home. The
 * remaining helpers serve page requests: login over the main frame, back to main or to an index
 * page, and a full-screen video player that replaces any earlier one.
 */
#include "web/InAppBrowser.h"

#include <algorithm>

#include "account/LoginViewController.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/TavuAppUtils.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"
#include "platform/media/MoviePlayerView.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "web/BrowserController.h"
#include "web/BrowserControllerV2.h"

namespace ql {

void InAppBrowser::registerWithFactory() {
  // Modern requests get BrowserControllerV2, all others BrowserController.
  BrowserScreen::setMaker([](bool modern) -> std::shared_ptr<BrowserScreen> {
    if (modern) return std::make_shared<BrowserControllerV2>();
    return std::make_shared<BrowserController>();
  });
}

void InAppBrowser::viewDidLoad() {
  BrowserScreen::viewDidLoad();
  webView_ = std::make_shared<ui::WebView>(view()->bounds(), webViewKind());
  view()->addSubview(webView_);
  auto items = ButtonStyleUtil::addBackAndCloseButton(self<ui::ViewController>());
  // Only items whose custom view is a button get the action; others are left unhooked.
  auto hook = [this](const ui::BarButtonItem::Ptr& item, void (InAppBrowser::*fn)()) {
    if (auto b = std::dynamic_pointer_cast<ui::Button>(item->customView))
      b->addTarget<InAppBrowser>(self<InAppBrowser>(), ui::ControlEvent::TouchUpInside,
                                 [fn](InAppBrowser& s, ui::Control&) { (s.*fn)(); });
  };
  hook(items[0], &InAppBrowser::backAction);
  hook(items[1], &InAppBrowser::closeAction);
  // Subclasses hook in here, after the web view and buttons exist and before the first load.
  willLoadPage();
  // The address is masked before it is logged.
  QL_LOGD("load {}", platform::LogMask::url(url));
  webView_->loadRequest(url);
}

void InAppBrowser::viewWillLayoutSubviews() {
  // Keeps the web view filling the screen after every layout.
  if (webView_) webView_->setFrame(view()->bounds());
}

void InAppBrowser::backAction() {
  auto nav = navigationController();
  if (auto back = backController.lock()) {
    if (nav) nav->popTo(back, true);
    return;
  }
  // Without a return screen, one page back is tried first; home comes only when the history is
  // empty.
  if (webView_ && webView_->goBack()) return;
  TavuAppUtils::goHome(nav);
}

void InAppBrowser::closeAction() {
  auto nav = navigationController();
  if (auto back = backController.lock()) {
    if (nav) nav->popTo(back, true);
    return;
  }
  TavuAppUtils::goHome(nav);
}

bool InAppBrowser::leftTheStack() {
  auto nav = navigationController();
  // A browser with no navigation controller counts as having left.
  if (!nav) return true;
  const auto& stack = nav->viewControllers();
  return std::find(stack.begin(), stack.end(), self<ui::ViewController>()) == stack.end();
}

void InAppBrowser::loginOverMainFrame() {
  // Uses the app's navigation controller, so this works even when the browser is off the stack.
  auto nav = AppDelegate::getNavController();
  if (!nav) return;
  nav->popToRoot(false);
  nav->push(MainControllerV2::sharedMainController(), false);
  nav->push(std::make_shared<LoginViewController>(), false);
}

void InAppBrowser::backToMain() {
  auto nav = navigationController();
  // The navigation controller is read before the page steps back.
  webView()->goBack();
  TavuAppUtils::goHome(nav);
}

void InAppBrowser::backToIndex(const std::string& indexUrl) {
  // An empty index address means one page back instead of a load.
  if (indexUrl.empty()) {
    webView()->goBack();
    return;
  }
  webView()->loadRequest(indexUrl);
}

void InAppBrowser::playVideo(const std::string& address) {
  // The earlier player is removed first, so only one stays over the page.
  if (moviePlayer_) moviePlayer_->removeFromSuperview();
  auto player = std::make_shared<platform::MoviePlayerView>(view()->bounds());
  player->controlStyle = platform::MoviePlayerView::ControlStyle::Fullscreen;
  player->setBackgroundColor(ui::Color::clear());
  player->present(address);
  moviePlayer_ = player;
  view()->addSubview(player);
}

}  // namespace ql
