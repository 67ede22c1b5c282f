/*
 * Tracks load progress while standing in for the web view's delegate: each load callback first
 * reports a progress value to the progress delegate, then passes the same call on to the proxy
 * delegate.
 */
#include "platform/web/WebViewProgress.h"

namespace ql::ui {

void WebViewProgress::report(double progress) {
  progress_ = progress;
  if (auto d = progressDelegate_.lock()) d->webViewProgress(*this, progress);
}

void WebViewProgress::webViewDidStartLoad(WebView& web) {
  report(kInitialProgress);
  if (auto d = proxy_.lock()) d->webViewDidStartLoad(web);
}

void WebViewProgress::webViewDidFinishLoad(WebView& web) {
  report(1);
  if (auto d = proxy_.lock()) d->webViewDidFinishLoad(web);
}

void WebViewProgress::webViewDidFailLoad(WebView& web, const std::string& error) {
  // A failure also reports 1, so a progress bar completes whichever way the load ends.
  report(1);
  if (auto d = proxy_.lock()) d->webViewDidFailLoad(web, error);
}

bool WebViewProgress::webViewShouldStartLoad(WebView& web, const std::string& url,
                                             NavigationType type) {
  auto d = proxy_.lock();
  // With no proxy delegate, every load is allowed.
  return !d || d->webViewShouldStartLoad(web, url, type);
}

}  // namespace ql::ui
