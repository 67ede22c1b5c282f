#pragma once
// A web page shown under its title (`setTitle` before the push) whose links of the app's bridge
// scheme ("bridgeScheme" in the configuration) are caught and never loaded; their commands are only
// logged. Addresses are logged with their query values masked, as pages may carry one-time tickets.
// Nothing opens it yet.
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "platform/web/WebView.h"

namespace ql {

class SendMessagePage : public BaseViewController, public ui::WebViewDelegate {
 public:
  std::string url;  // the page, set before the push

  void viewDidLoad() override;
  std::string screenName() const override { return "SendMessagePage"; }

  bool webViewShouldStartLoad(ui::WebView& webView, const std::string& address,
                              ui::NavigationType type) override;
  void webViewDidStartLoad(ui::WebView&) override;
  void webViewDidFinishLoad(ui::WebView&) override;
  void webViewDidFailLoad(ui::WebView&, const std::string& error) override;

  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

  static constexpr const char* kLoadingText = "我在努力加载中...";

 private:
  // A bridge command: "gotoFrame", bare or with "tab".
  static void runCommand(const std::string& command);
  std::shared_ptr<ui::WebView> webView_;
};

}  // namespace ql
