#include "platform/web/WebView.h"

namespace ql::ui {

void WebView::loadRequest(const std::string& url, double timeoutSeconds) {
  if (auto d = delegate(); d && !d->shouldStartLoad(*this, url)) return;
  if (!history_.empty()) history_.resize(index_ + 1);
  history_.push_back(url);
  index_ = history_.size() - 1;
  loads_.push_back(url);
  timeout_ = timeoutSeconds;
  started();
}

bool WebView::tapLink(const std::string& url) {
  const size_t before = loads_.size();
  loadRequest(url, timeout_);
  return loads_.size() > before;
}

void WebView::started() {
  if (auto d = delegate()) d->webViewDidStartLoad(*this);
}

void WebView::finishLoad() {
  if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

void WebView::failLoad(const std::string& error) {
  if (auto d = delegate()) d->webViewDidFailLoad(*this, error);
}

const std::string& WebView::currentURL() const {
  static const std::string none;
  return history_.empty() ? none : history_[index_];
}

bool WebView::goBack() {
  if (!canGoBack()) return false;
  --index_;
  loads_.push_back(history_[index_]);
  started();
  return true;
}

bool WebView::goForward() {
  if (!canGoForward()) return false;
  ++index_;
  loads_.push_back(history_[index_]);
  started();
  return true;
}

void WebView::reload() {
  if (history_.empty()) return;
  loads_.push_back(history_[index_]);
  started();
}

void WebView::describeProperties(std::vector<std::string>& out) const {
  // The page's path only: addresses may carry one-time tickets in their query.
  const std::string& url = currentURL();
  out.push_back("page=\"" + url.substr(0, url.find('?')) + "\"");
  View::describeProperties(out);
}

}  // namespace ql::ui
