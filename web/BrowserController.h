#pragma once
// The in-app browser screen on the older web view (below system version 9.0).
#include "web/InAppBrowser.h"

namespace ql {

class BrowserController : public InAppBrowser {
 public:
  std::string screenName() const override { return "BrowserController"; }

 protected:
  ui::WebView::Kind webViewKind() const override { return ui::WebView::Kind::Older; }
};

}  // namespace ql
