/*
 * Hosts a web view for the page in `url` and acts as its delegate. viewDidLoad builds the view and
 * loads the page, and every navigation is screened by its scheme. Load start, finish and failure
 * show and hide the loading overlay. Links whose scheme equals the configured bridge scheme are
 * cut off, and what follows "://" goes to runCommand, which logs a line for a bare gotoFrame or
 * for gotoFrame with tab 0 or 3.
 */
#include "messages/compose/SendMessagePage.h"

#include <map>

#include "foundation/Toast.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"

namespace ql {

void SendMessagePage::viewDidLoad() {
  BaseViewController::viewDidLoad();
  extendedLayout = false;  // the page starts under the navigation bar
  const auto bounds = ui::Screen::bounds();
  webView_ = std::make_shared<ui::WebView>(ui::Rect{0, 0, bounds.width(), bounds.height() - 64});
  webView_->setBackgroundColor(ui::Color::white());
  // The delegate is set before loadRequest so that the very first load also passes through
  // webViewShouldStartLoad and shows the overlay.
  webView_->setDelegate(self<SendMessagePage>());
  view()->addSubview(webView_);
  webView_->loadRequest(url);
}

bool SendMessagePage::webViewShouldStartLoad(ui::WebView&, const std::string& address,
                                             ui::NavigationType) {
  QL_LOGD("navigation: {}", platform::LogMask::url(address));
  const size_t sep = address.find("://");
  const std::string scheme = sep == std::string::npos ? std::string() : address.substr(0, sep);
  if (scheme != platform::Config::shared().string("bridgeScheme", "qingluo")) return true;
  // A bridge link is never loaded; its command is only logged.
  runCommand(address.substr(sep + 3));
  return false;
}

void SendMessagePage::runCommand(const std::string& rest) {
  const size_t q = rest.find('?');
  const std::string command = rest.substr(0, q);
  if (command != "gotoFrame") return;
  if (q == std::string::npos) {
    QL_LOGI("弹出主界面");
    return;
  }
  std::map<std::string, std::string> query;
  const std::string text = rest.substr(q + 1);
  size_t start = 0;
  // The loop runs once past the last "&". For "tab=3&x=1" the pairs are "tab=3" and then "x=1",
  // after which start is 10 and the loop ends. A repeated key keeps its last value.
  while (start <= text.size()) {
    const size_t end = std::min(text.find('&', start), text.size());
    const std::string pair = text.substr(start, end - start);
    // A pair without "=" means nothing and is passed over.
    if (const size_t eq = pair.find('='); eq != std::string::npos)
      query[pair.substr(0, eq)] = pair.substr(eq + 1);
    start = end + 1;
  }
  const auto tab = query.find("tab");
  if (tab == query.end()) return;
  if (tab->second == "0") QL_LOGI("tab:0");
  if (tab->second == "3") QL_LOGI("tab:3");
}

void SendMessagePage::webViewDidStartLoad(ui::WebView&) { LoadingView::show(kLoadingText); }

void SendMessagePage::webViewDidFinishLoad(ui::WebView&) { LoadingView::dismiss(); }

void SendMessagePage::webViewDidFailLoad(ui::WebView&, const std::string& error) {
  LoadingView::dismiss();
  QL_LOGE("page failed: {}", error);
}

}  // namespace ql
