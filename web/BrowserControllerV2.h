#pragma once
// The in-app browser screen on the modern web view (system version 9.0 and later).
#include "web/InAppBrowser.h"

namespace ql {

class BrowserControllerV2 : public InAppBrowser {
 public:
  std::string screenName() const override { return "BrowserControllerV2"; }

 protected:
  ui::WebView::Kind webViewKind() const override { return ui::WebView::Kind::Modern; }
};

}  // namespace ql
