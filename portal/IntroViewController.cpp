/*
 * Shows the portal's column index in a web view, with a progress bar running from each load's
 * start until it finishes or fails. Every navigation is allowed and logged with the URL masked. A
 * failure is logged and shown as a toast.
 */
#include "portal/IntroViewController.h"

#include "foundation/AppColor.h"
#include "foundation/Toast.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"

namespace ql {

void IntroViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("校园");
  view()->setBackgroundColor(ui::Color::white());
  const auto screen = ui::Screen::bounds();
  // The web view leaves 64 + 49 = 113 points of the screen height out.
  webView = std::make_shared<ui::WebView>(ui::Rect{0, 0, screen.width(), screen.height() - 64 - 49},
                                          ui::WebView::Kind::Older);
  webView->setDelegate(self<IntroViewController>());
  view()->addSubview(webView);
  progressBar = std::make_shared<ui::ProgressBar>(ui::Rect{0, 64, screen.width(), 2}, true);
  progressBar->tint = AppColor::sharedAppColor().colorWithString("#1AB0F5");
  progressBar->autoresizingMask = ui::AutoresizingFlexibleWidth;
  view()->addSubview(progressBar);
  // The address is the configured portal root with kIndexPath appended.
  webView->loadRequest(platform::Config::shared().string(platform::Config::kPortal) + kIndexPath);
}

bool IntroViewController::webViewShouldStartLoad(ui::WebView&, const std::string& url,
                                                 ui::NavigationType) {
  // A link may carry a ticket; the log keeps only its name.
  QL_LOGI("url is:{}", platform::LogMask::url(url));
  // No navigation is ever refused, including links to other hosts.
  return true;
}

void IntroViewController::webViewDidStartLoad(ui::WebView&) { progressBar->running = true; }

void IntroViewController::webViewDidFinishLoad(ui::WebView&) { progressBar->running = false; }

void IntroViewController::webViewDidFailLoad(ui::WebView&, const std::string&) {
  QL_LOGI("@加载失败！！！");
  Toast::makeText("网络有点小小故障，请重试一下");
  // The bar stops on failure as well as on finish, so it never stays running after a failed load.
  progressBar->running = false;
}

}  // namespace ql
