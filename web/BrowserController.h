#pragma once
// The in-app browser screen on the older web view (below system version 9.0): the page with a
// load-progress bar under the navigation bar and pull-to-refresh, the title from the page, the
// bar buttons the page's address asks for, the back action the page's body class names, "local"
// links that play a video, the page bridge "eduapp" (trusted pages only), the camera exchange
// with the page, and the partner usage record. Main loop only.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/SystemScreens.h"
#include "platform/web/WebViewProgress.h"
#include "web/CpUsageRecorder.h"
#include "web/InAppBrowser.h"

namespace ql {

class BrowserController : public InAppBrowser,
                          public ui::WebViewDelegate,
                          public ui::WebViewProgressDelegate,
                          public ui::ActionSheetDelegate,
                          public ui::ImagePickerDelegate {
 public:
  static constexpr const char* kFailureText = "网络有点小小故障，请重试一下";
  static constexpr const char* kInstallLink = "itms-services://?action=download-manifest";
  static constexpr const char* kBridgeName = "eduapp";
  static constexpr const char* kProcessingText = "图片处理中...";
  // What the back button does, as the page's body class asks.
  enum class BackKind { Back, BackMain, BackIndex };

  ~BrowserController() override;
  std::string screenName() const override { return "BrowserController"; }
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;

  void backAction() override;
  void closeAction() override { close(); }
  void refresh();
  void runJs();
  void showMoreBtn() {}
  void back();
  void close();
  void backMain();
  void backIndex();
  void invokeCamera();
  void modifyExCpUsageIndex() { usage_->modifyExCpUsageIndex(); }
  // The page's `eduapp.login()`: the app's stack back to the main frame with a login screen.
  void login();

  bool webViewShouldStartLoad(ui::WebView&, const std::string& url, ui::NavigationType) override;
  void webViewDidFinishLoad(ui::WebView&) override;
  void webViewDidFailLoad(ui::WebView&, const std::string& error) override;
  void webViewProgress(ui::WebViewProgress&, double progress) override;
  void actionSheetClickedButton(ui::ActionSheet&, int index) override;
  void imagePickerDidFinish(ui::ImagePickerController&, const ui::PickedMedia&) override;
  void imagePickerDidCancel(ui::ImagePickerController&) override;

  // A query's pairs: split at "&", the key before the first "=", the value up to a second "=";
  // a pair without "=" is skipped, a later key wins. In the order of the query.
  static std::vector<std::pair<std::string, std::string>> queryPairs(const std::string& query);
  // A call of a named function with nothing or string and number literals between the
  // parentheses ("go()", "app.share('a', 2)"): the only scripts an address may ask to run.
  static bool isPlainCall(const std::string& script);

  const std::shared_ptr<ui::ProgressBar>& progressView() const { return progressView_; }
  const std::optional<std::string>& jsMethod() const { return jsMethod_; }
  const std::string& indexUrl() const { return indexUrl_; }
  BackKind backKind() const { return backKind_; }
  const CpUsageRecorder& usage() const { return *usage_; }

 protected:
  ui::WebView::Kind webViewKind() const override { return ui::WebView::Kind::Older; }
  void willLoadPage() override;

 private:
  void registerNotification();
  void applyNavigationKeys(const std::string& query);
  void setRightButton(const std::string& title, const std::string& image,
                      void (BrowserController::*fn)());
  void pick(ui::ImageSource source);

  std::shared_ptr<ui::WebViewProgress> progressProxy_;
  std::shared_ptr<ui::ProgressBar> progressView_;
  std::shared_ptr<CpUsageRecorder> usage_ = std::make_shared<CpUsageRecorder>();
  std::vector<platform::ObserverToken> observers_;
  std::optional<std::string> jsMethod_;
  std::string indexUrl_;
  BackKind backKind_ = BackKind::Back;
  bool loadFailed_ = false;
  // The page that opened the camera sheet; the picture goes only to it.
  std::optional<std::string> cameraPage_;
};

}  // namespace ql
