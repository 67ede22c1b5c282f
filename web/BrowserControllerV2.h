#pragma once
// The in-app browser screen on the modern web view (system version 9.0 and later): the page with a
// progress bar on the navigation bar and pull-to-refresh, the page's title, the bar buttons the
// page's address asks for, "local" links that play a video, the partner usage record, and the page
// bridge (script messages "shareWeixin", "invokeCamera", "eduapp", from trusted pages only).
// Main loop only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/SystemScreens.h"
#include "web/CpUsageRecorder.h"
#include "web/InAppBrowser.h"

namespace ql {

class BrowserControllerV2 : public InAppBrowser,
                            public ui::WebViewDelegate,
                            public ui::ScriptMessageHandler,
                            public ui::ActionSheetDelegate,
                            public ui::ImagePickerDelegate {
 public:
  static constexpr const char* kProcessingText = "图片处理中...";
  ~BrowserControllerV2() override;
  static constexpr const char* kProductAgent = "qlx-ios-lb edu.wkwebview";
  // The script messages pages may post, in the order they are registered.
  static const std::vector<std::string>& scriptMessageNames();

  std::string screenName() const override { return "BrowserControllerV2"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;

  // Runs `callback` once the web view exists: at once when it already does, else right after the
  // view is built, in registration order.
  void onViewLoaded(std::function<void(BrowserControllerV2&)> callback);
  // Something the browser keeps alive as long as it lives (an engine attached to its web view).
  void keepAlive(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }

  void backAction() override { back(); }
  void closeAction() override { close(); }
  void back() { InAppBrowser::backAction(); }
  void close();
  void backMain();
  void backIndex();
  void refresh();
  void runJs();
  // The bar buttons for a finished page's address; the close button shows with page history.
  void setupNavigation(const std::string& address);
  void addCPUsage();
  void modifyExCpUsage();
  void registerNotification();
  void unRegisterNotification() { observers_.clear(); }

  bool webViewShouldStartLoad(ui::WebView&, const std::string& url, ui::NavigationType) override;
  void webViewDidStartLoad(ui::WebView&) override;
  void webViewDidFinishLoad(ui::WebView&) override;
  void webViewDidFailLoad(ui::WebView&, const std::string& error) override;
  // A page asking for a new window: loaded here when it targets no main frame.
  void createWebView(const std::string& request, bool targetIsMainFrame);
  void didReceiveScriptMessage(ui::WebView&, const ui::ScriptMessage& message) override;

  const std::shared_ptr<ui::ProgressBar>& progressView() const { return progressView_; }
  const std::optional<std::string>& jsMethod() const { return jsMethod_; }
  std::string indexUrl;
  const CpUsageRecorder& usage() const { return *usage_; }
  // The page's `eduapp`: the app's stack back to the main frame with a login screen.
  void login();
  void shareWeixin(const std::string& body);
  // The photo source sheet; the picture goes back only to the page shown now.
  void invokeCamera();
  void actionSheetClickedButton(ui::ActionSheet&, int index) override;
  void imagePickerDidFinish(ui::ImagePickerController&, const ui::PickedMedia&) override;
  void imagePickerDidCancel(ui::ImagePickerController&) override;

  // The page's script dialogs. Each completion runs exactly once: with the user's answer, or
  // with the dismissal answer (done, false, absent) when the browser goes away first.
  void runAlertPanel(const std::string& message, std::function<void()> done);
  void runConfirmPanel(const std::string& message, std::function<void(bool)> done);
  void runTextInputPanel(const std::string& prompt, const std::string& defaultText,
                         std::function<void(std::optional<std::string>)> done);

 protected:
  ui::WebView::Kind webViewKind() const override { return ui::WebView::Kind::Modern; }
  void willLoadPage() override;

 private:
  void setRightButton(ui::BarButtonItem::Ptr item, void (BrowserControllerV2::*fn)());
  void observeProgress();
  bool fromTrustedMainFrame(const ui::ScriptMessage& message) const;

  std::shared_ptr<ui::ProgressBar> progressView_;
  std::shared_ptr<CpUsageRecorder> usage_ = std::make_shared<CpUsageRecorder>();
  std::vector<platform::ObserverToken> observers_;
  std::optional<std::string> jsMethod_;
  bool backMainOnly_ = false;
  bool viewLoaded_ = false;
  std::vector<std::function<void(BrowserControllerV2&)>> onLoaded_;
  std::vector<std::shared_ptr<void>> kept_;
  std::optional<std::string> cameraPage_;
  // The dismissal answers of the dialogs still up.
  std::vector<std::function<void()>> pendingDialogs_;
  void presentDialog(const std::shared_ptr<ui::ViewController>& alert,
                     std::function<void()> dismissal);
  void completeDialogs();
};

}  // namespace ql
