#pragma once
// The campus page ("校园"): the portal's column index for the app in a web view of its own, with
// a thin indeterminate bar while a page loads. Every link inside loads in the same view and is
// logged with its secrets masked; a failed load shows a toast. Main loop only.
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "platform/ui/Indicators.h"
#include "platform/web/WebView.h"

namespace ql {

class IntroViewController : public BaseViewController, public ui::WebViewDelegate {
 public:
  static constexpr const char* kIndexPath = "/column/index4App.htm?platformType=5";

  std::shared_ptr<ui::WebView> webView;
  std::shared_ptr<ui::ProgressBar> progressBar;

  void viewDidLoad() override;
  std::string screenName() const override { return "IntroViewController"; }

  bool webViewShouldStartLoad(ui::WebView&, const std::string& url,
                              ui::NavigationType type) override;
  void webViewDidStartLoad(ui::WebView&) override;
  void webViewDidFinishLoad(ui::WebView&) override;
  void webViewDidFailLoad(ui::WebView&, const std::string& error) override;
};

}  // namespace ql
