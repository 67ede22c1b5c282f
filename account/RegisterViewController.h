#pragma once
// The web registration page: the portal's registration page in a web view under the title
// "注册新用户", a 2-point load-progress bar, a left button that walks back through the page
// history and then closes the screen, and "TavuFinishRegisterNotification", on which the
// page's last step closes it. The screen lives in a navigation controller of its own, presented
// modally; it closes by dismissing that. Main loop only.
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "foundation/NavigationStyleUtil.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Indicators.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewProgress.h"

namespace ql {

class RegisterViewController : public BaseViewController, public ui::WebViewProgressDelegate {
 public:
  static constexpr const char* kFinishNotification = "TavuFinishRegisterNotification";
  static constexpr const char* kPageName = "注册新用户";
  static constexpr double kTimeoutSeconds = 60;
  // The portal's address followed by "/openRegister/index.htm".
  static std::string pageAddress();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "RegisterViewController"; }

  void initNavigationBar();
  // Observes the finish notification exactly once; the registration is owned by the screen, so
  // it ends at the latest when the screen is released.
  void registerNotification();
  void unRegisterNotification();
  void onReceiveFinishRegisterNotification(const platform::Notification& notification);
  void clickLeftBtn();
  void webViewProgress(ui::WebViewProgress& tracker, double progress) override;

  std::shared_ptr<ui::WebView> webView() const { return webView_; }
  std::shared_ptr<ui::ProgressBar> progressView() const { return progressView_; }
  std::shared_ptr<NavigationItemWraper> navigationItemWraper() const { return wraper_; }
  bool isObserving() const { return finishObserver_.active(); }

 private:
  void close();
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<NavigationItemWraper> wraper_;
  std::shared_ptr<ui::ProgressBar> progressView_;
  std::shared_ptr<ui::WebViewProgress> progressProxy_;
  platform::ObserverToken finishObserver_;
};

}  // namespace ql
