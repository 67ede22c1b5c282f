#pragma once
// What the two in-app browser screens share: a web view filling the screen that loads `url`
// unchanged when the screen loads, and the back and close buttons of the navigation bar. Back:
// to the return screen, else back in the page history, else home; close: to the return screen,
// else home. The partner usage records, page bridge and progress come with the web pages.
#include <memory>
#include <string>

#include "foundation/BrowserScreen.h"
#include "platform/web/WebView.h"

namespace ql::platform {
class MoviePlayerView;
}

namespace ql {

class InAppBrowser : public BrowserScreen {
 public:
  // Makes the browser factory build these screens.
  static void registerWithFactory();

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  std::shared_ptr<ui::WebView> webView() const { return webView_; }
  // The navigation bar's back and close buttons (the second of the two left items).
  virtual void backAction();
  virtual void closeAction();
  // A page's login hand-off: the app's stack becomes [root, main frame, a new login screen].
  static void loginOverMainFrame();
  // A page's film: a full-screen player over the page, replacing the one shown before.
  void playVideo(const std::string& address);
  const std::shared_ptr<platform::MoviePlayerView>& moviePlayer() const { return moviePlayer_; }

 protected:
  virtual ui::WebView::Kind webViewKind() const = 0;
  // Runs once the web view and the bar buttons exist, just before the page loads.
  virtual void willLoadPage() {}
  // True once the browser is no longer on a navigation stack (popped, not covered).
  bool leftTheStack();
  // The page's "backMain": one page back, then the home screen.
  void backToMain();
  // The page's "backIndex": its index address when it has one, else one page back.
  void backToIndex(const std::string& indexUrl);

 private:
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<platform::MoviePlayerView> moviePlayer_;
};

}  // namespace ql
