/*
 * Hosts the portal's registration page in a web view. viewDidLoad makes a WebViewProgress proxy
 * the web view's delegate and this screen its progress delegate, so loads drive the 2-point bar.
 * Each appearance resubscribes to the finish notification and begins the page log, and each
 * disappearance ends it. The left button, once the web history runs out, and the notification both
 * lead to close(), which drops the subscription before dismissing.
 */
#include "account/RegisterViewController.h"

#include "foundation/AppColor.h"
#include "foundation/MainUIStyleMng.h"
#include "platform/config/Config.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"

namespace ql {

std::string RegisterViewController::pageAddress() {
  return platform::Config::shared().string(platform::Config::kPortal) + "/openRegister/index.htm";
}

void RegisterViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  initNavigationBar();
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  progressProxy_ = std::make_shared<ui::WebViewProgress>();
  progressProxy_->setProgressDelegate(self<RegisterViewController>());

  const ui::Rect screen = ui::Screen::bounds();
  // The web view is 64 points shorter than the screen, so a 667-high screen gives 603, as the test
  // checks.
  webView_ = std::make_shared<ui::WebView>(ui::Rect{0, 0, screen.width(), screen.height() - 64});
  webView_->setBackgroundColor(ui::Color::white());
  webView_->setDelegate(progressProxy_);
  view()->addSubview(webView_);
  // The bar is added after the web view so that it draws over its top edge.
  progressView_ = std::make_shared<ui::ProgressBar>(ui::Rect{0, 0, screen.width(), 2});
  view()->addSubview(progressView_);
  webView_->loadRequest(pageAddress(), kTimeoutSeconds);
}

void RegisterViewController::initNavigationBar() {
  wraper_ = NavigationStyleUtil::m_InitNavigationItem(navigationItem(), NavigationItemTypeBack);
  // The wrapper's title and button may be absent, so each is set only when present.
  if (wraper_->titleLabel) wraper_->titleLabel->setText(kPageName);
  if (wraper_->leftBtn) {
    wraper_->leftBtn->addTarget<RegisterViewController>(
        self<RegisterViewController>(), ui::ControlEvent::TouchUpInside,
        [](RegisterViewController& s, ui::Control&) { s.clickLeftBtn(); });
  }
  if (auto nav = navigationController()) {
    MainUIStyleMng::sharedInstance().setNavigationBarStyle(*nav->navigationBar());
  }
}

void RegisterViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
  // registerNotification resets any earlier token first, so repeated appearances keep a single
  // observer.
  registerNotification();
  platform::Analytics::shared().beginLogPageView(kPageName);
}

void RegisterViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  if (progressView_) progressView_->removeFromSuperview();
  // Only a screen being popped unsubscribes here; close() unsubscribes on its own.
  if (isPopController()) unRegisterNotification();
  platform::Analytics::shared().endLogPageView(kPageName);
}

void RegisterViewController::registerNotification() {
  unRegisterNotification();
  // The observer holds only a weak pointer, so the notification center never keeps the screen
  // alive and never calls a released one.
  std::weak_ptr<RegisterViewController> weak = self<RegisterViewController>();
  finishObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
      kFinishNotification, [weak](const platform::Notification& n) {
        if (auto s = weak.lock()) s->onReceiveFinishRegisterNotification(n);
      });
}

void RegisterViewController::unRegisterNotification() { finishObserver_.reset(); }

void RegisterViewController::onReceiveFinishRegisterNotification(const platform::Notification&) {
  close();
}

void RegisterViewController::clickLeftBtn() {
  // Back walks the web history first; the screen closes only when no page is left to go back to.
  if (webView_ && webView_->canGoBack()) {
    webView_->goBack();
    return;
  }
  close();
}

void RegisterViewController::close() {
  // A dismissed screen no longer listens, even before it is released.
  unRegisterNotification();
  // Inside a navigation controller, that controller is dismissed so the whole modal presentation
  // ends; otherwise the screen dismisses itself.
  if (auto nav = navigationController()) {
    nav->dismiss(true);
  } else {
    dismiss(true);
  }
}

void RegisterViewController::webViewProgress(ui::WebViewProgress&, double progress) {
  // Each progress report is applied animated, as the test checks.
  if (progressView_) progressView_->setProgress(progress, true);
}

}  // namespace ql
