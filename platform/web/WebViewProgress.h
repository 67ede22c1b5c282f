#pragma once
// The load-progress tracker: it stands between a web view and its real delegate (every call is
// passed on) and reports an estimated load progress, a fraction from 0 to 1, to a progress
// delegate: 0.1 when a load starts, 1 when it ends (finished or failed). Both delegates are held
// weakly. Main loop only.
#include <memory>

#include "platform/web/WebView.h"

namespace ql::ui {

class WebViewProgress;

class WebViewProgressDelegate {
 public:
  virtual ~WebViewProgressDelegate() = default;
  virtual void webViewProgress(WebViewProgress& tracker, double progress) = 0;
};

class WebViewProgress : public WebViewDelegate {
 public:
  static constexpr double kInitialProgress = 0.1;
  void setWebViewProxyDelegate(const std::shared_ptr<WebViewDelegate>& d) { proxy_ = d; }
  void setProgressDelegate(const std::shared_ptr<WebViewProgressDelegate>& d) {
    progressDelegate_ = d;
  }
  double progress() const { return progress_; }

  void webViewDidStartLoad(WebView& web) override;
  void webViewDidFinishLoad(WebView& web) override;
  void webViewDidFailLoad(WebView& web, const std::string& error) override;
  bool webViewShouldStartLoad(WebView& web, const std::string& url, NavigationType type) override;

 private:
  void report(double progress);
  std::weak_ptr<WebViewDelegate> proxy_;
  std::weak_ptr<WebViewProgressDelegate> progressDelegate_;
  double progress_ = 0;
};

}  // namespace ql::ui
