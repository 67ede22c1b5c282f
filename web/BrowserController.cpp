#include "web/BrowserController.h"

#include <algorithm>
#include <regex>

#include "account/LoginViewController.h"
#include "foundation/SecurityUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "media/ImageUtil.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"
#include "platform/loop/MainLoop.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "portal/PortalTicket.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"

namespace ql {
namespace {

// Notification names this browser listens for; see registerNotification.
constexpr const char* kInvokeCamera = "invoke_camera_in_browser";
constexpr const char* kModifyUsage = "modifyExCpUsage";

// The page bridge: the page's calls reach the browser while it lives.
class EduAppBridge : public ui::ScriptBridge {
 public:
  // The bridge holds the browser weakly, so page calls made after the browser is gone are dropped.
  explicit EduAppBridge(std::weak_ptr<BrowserController> browser) : browser_(std::move(browser)) {}
  void call(const std::string& method) override {
    auto b = browser_.lock();
    if (!b) return;
    // "login" is the only method handled; any other name is just logged.
    if (method == "login") return b->login();
    QL_LOGD("page bridge has no {}", method);
  }

 private:
  std::weak_ptr<BrowserController> browser_;
};

// Scheme and the rest of an address, split at the first "://".
std::pair<std::string, std::string> splitScheme(const std::string& address) {
  const auto sep = address.find("://");
  if (sep == std::string::npos) return {address, {}};
  return {address.substr(0, sep), address.substr(sep + 3)};
}

std::vector<std::string> split(const std::string& text, char by) {
  // Empty pieces are kept: "a&&b" gives "a", "", "b", and an empty text gives one empty piece.
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const auto at = text.find(by, from);
    out.push_back(text.substr(from, at == std::string::npos ? at : at - from));
    if (at == std::string::npos) return out;
    from = at + 1;
  }
}

// The leading integer of a text, as the page's value is read ("2abc" is 2).
long leadingInteger(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

}  // namespace

BrowserController::~BrowserController() = default;

std::vector<std::pair<std::string, std::string>> BrowserController::queryPairs(
    const std::string& query) {
  // Pieces without '=' are skipped, and a value ends at a second '='. A repeated key keeps its
  // last value but moves to the end. For example, "a=1&b=2&a=3=4" gives (b,2),(a,3). No
  // percent-decoding is done here.
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& pair : split(query, '&')) {
    const auto eq = pair.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = pair.substr(0, eq);
    const auto second = pair.find('=', eq + 1);
    std::string value = pair.substr(eq + 1, second == std::string::npos ? second : second - eq - 1);
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.first == key; });
    if (it != out.end()) out.erase(it);
    out.emplace_back(key, std::move(value));
  }
  return out;
}

// Accepts only a dotted name called with literal arguments: quoted strings with no backslash or
// matching quote inside, and integers or decimals. "app.share('x', -2);" matches; "f(x)" and
// "f('a'+b)" do not.
bool BrowserController::isPlainCall(const std::string& script) {
  static const std::regex call(
      R"(^\s*[A-Za-z_$][\w$]*(\.[A-Za-z_$][\w$]*)*\(\s*()"
      R"(('[^'\\]*'|"[^"\\]*"|-?\d+(\.\d+)?)(\s*,\s*('[^'\\]*'|"[^"\\]*"|-?\d+(\.\d+)?))*)?\s*\)\s*;?\s*$)");
  return std::regex_match(script, call);
}

void BrowserController::willLoadPage() {
  view()->setBackgroundColor(ui::Color::white());
  const ui::Rect screen = ui::Screen::bounds();
  auto web = webView();
  // Sizes the web view before the first load, using the same rule as layout.
  viewWillLayoutSubviews();
  progressProxy_ = std::make_shared<ui::WebViewProgress>();
  // The proxy becomes the web view's delegate and forwards load calls and progress back to this
  // browser.
  web->setDelegate(progressProxy_);
  progressProxy_->setWebViewProxyDelegate(self<BrowserController>());
  progressProxy_->setProgressDelegate(self<BrowserController>());
  progressView_ = std::make_shared<ui::ProgressBar>(
      ui::Rect{0, ui::kNavigationBarHeight - 2, screen.width(), 2});
  const auto& left = navigationItem().leftItems;
  // The second left item starts hidden; webViewDidFinishLoad shows it once the web view has
  // history to go back to.
  if (left.size() > 1 && left[1]->customView) left[1]->customView->setHidden(true);
  if (!left.empty()) {
    if (auto b = std::dynamic_pointer_cast<ui::Button>(left[0]->customView)) {
      b->setImageNamed("nav_back", ui::ControlState::Highlighted);
    }
  }
  web->scrollView()->setRefreshHeader(std::make_shared<ui::RefreshControl>(
      ui::RefreshControl::Kind::Header, self<BrowserController>(),
      std::function<void(BrowserController&)>([](BrowserController& b) { b.refresh(); })));
  // The page learns it runs in the app from the user agent: the engine's own plus the app's.
  const std::string agent = std::make_shared<ui::WebView>()->evaluate("navigator.userAgent") +
                            " tavuApp/" + platform::Config::shared().string("appVersion");
  platform::Settings::standard().registerDefault("UserAgent", agent);
  // Clears old observers first, so calling this again never registers a notification twice.
  registerNotification();
}

void BrowserController::viewWillLayoutSubviews() {
  // The page ends above where the navigation bar and status bar take their 64 points.
  const ui::Rect screen = ui::Screen::bounds();
  if (auto web = webView()) web->setFrame({0, 0, screen.width(), screen.height() - 64});
}

void BrowserController::registerNotification() {
  observers_.clear();
  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<BrowserController> weak = self<BrowserController>();
  observers_.push_back(center.addObserver(kInvokeCamera, [weak](const platform::Notification&) {
    if (auto b = weak.lock()) b->invokeCamera();
  }));
  observers_.push_back(center.addObserver(kModifyUsage, [weak](const platform::Notification&) {
    if (auto b = weak.lock()) b->modifyExCpUsageIndex();
  }));
}

void BrowserController::viewWillAppear(bool animated) {
  InAppBrowser::viewWillAppear(animated);
  // After a failed load, the progress bar is not put back on the bar.
  if (auto nav = navigationController(); nav && !loadFailed_) {
    nav->navigationBar()->addSubview(progressView_);
  }
  // A screen with cpId adds a click count each time it appears and updates the usage index each
  // time it disappears.
  if (cpId) {
    usage_->addCPClickCount(cpId, appPage);
  }
}

void BrowserController::viewWillDisappear(bool animated) {
  InAppBrowser::viewWillDisappear(animated);
  progressView_->removeFromSuperview();
}

void BrowserController::viewDidDisappear(bool animated) {
  InAppBrowser::viewDidDisappear(animated);
  // Observers are dropped only when the screen leaves the stack, so a screen that is merely
  // covered still reacts to camera requests.
  if (leftTheStack()) observers_.clear();
  if (cpId) modifyExCpUsageIndex();
}

// --- loads -------------------------------------------------------------------------------------

bool BrowserController::webViewShouldStartLoad(ui::WebView&, const std::string& address,
                                               ui::NavigationType) {
  auto [scheme, rest] = splitScheme(address);
  // Non-local addresses always load. Local ones never load in the page; they are only played or
  // ignored.
  if (scheme != "local") return true;
  const auto parts = split(rest, '?');
  if (parts.size() != 2 || parts[0] != "playVideo") return false;
  for (const auto& [key, value] : queryPairs(parts[1])) {
    // A scheme-less media address: the page names the host and path only.
    if (key == "videoUrl") {
      playVideo("http://" + value);
      break;
    }
  }
  return false;
}

void BrowserController::webViewDidFinishLoad(ui::WebView& web) {
  QL_LOGI("url is:{}", platform::LogMask::url(url));
  const std::string className = web.evaluate("document.body.className");
  // A class name containing ".htm" is taken as the index address for BackIndex. "home" and
  // "app_home_lb" go back to main, and anything else goes back a page.
  if (className.find(".htm") != std::string::npos) {
    indexUrl_ = className;
    backKind_ = BackKind::BackIndex;
  } else if (className == "home" || className == "app_home_lb") {
    backKind_ = BackKind::BackMain;
  } else {
    backKind_ = BackKind::Back;
  }
  if (auto header = web.scrollView()->refreshHeader()) header->endRefreshing();
  // Only the portal's own pages may call into the app.
  if (PortalTicket::isTrustedPage(web.currentURL())) {
    web.setBridge(kBridgeName, std::make_shared<EduAppBridge>(self<BrowserController>()));
  }
  // Uses the address the browser was opened with, not the page now loaded. The right item is
  // cleared on every load and rebuilt from that address's query, when it has exactly one '?'.
  auto [scheme, rest] = splitScheme(url);
  if (scheme != "local") {
    navigationItem().setRightBarButtonItem(nullptr);
    const auto parts = split(rest, '?');
    if (parts.size() == 2) applyNavigationKeys(parts[1]);
  }
  const auto& left = navigationItem().leftItems;
  if (left.size() > 1 && left[1]->customView) left[1]->customView->setHidden(!web.canGoBack());
}

void BrowserController::setRightButton(const std::string& title, const std::string& image,
                                       void (BrowserController::*fn)()) {
  // The member function is bound to this browser and runs on each tap.
  auto button = ui::Button::make({0, 0, 40, 40});
  if (!title.empty()) button->setTitle(title);
  if (!image.empty()) button->setImageNamed(image);
  button->addTarget<BrowserController>(self<BrowserController>(), ui::ControlEvent::TouchUpInside,
                                       [fn](BrowserController& b, ui::Control&) { (b.*fn)(); });
  navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(button));
}

void BrowserController::applyNavigationKeys(const std::string& query) {
  // Keys apply in queryPairs order, so a later button key replaces an earlier button. runJs reads
  // jsMethod_ only when tapped, so "action" may come before or after the button keys.
  for (const auto& [key, value] : queryPairs(query)) {
    if (key == "navigation") {
      // Any value other than 1, 2, 3 or 5 leaves the right item empty; a value with no leading
      // digits reads as 0.
      switch (leadingInteger(value)) {
        case 1:
          setRightButton({}, "nav_refresh", &BrowserController::refresh);
          break;
        case 2:
          setRightButton({}, "nav_share", &BrowserController::runJs);
          break;
        case 3:
          setRightButton({}, "nav_setting", &BrowserController::runJs);
          break;
        case 5:
          setRightButton({}, "nav_setting", &BrowserController::showMoreBtn);
          break;
        default:
          break;
      }
    } else if (key == "text" && !value.empty()) {
      // Shows the percent-decoded text, or the raw text if decoding fails.
      setRightButton(MainControllerV2::percentDecode(value).value_or(value), {},
                     &BrowserController::runJs);
    } else if (key == "action") {
      jsMethod_ = value;
    } else if (key == "backMain") {
      // Replaces every left item with a single "返回" item that goes back to main.
      auto item = ui::BarButtonItem::withTitle("返回");
      item->setAction<BrowserController>(self<BrowserController>(),
                                         [](BrowserController& b) { b.backMain(); });
      navigationItem().leftItems = {item};
    }
  }
}

void BrowserController::webViewProgress(ui::WebViewProgress&, double progress) {
  progressView_->setProgress(progress, true);
  // A page without a title yet (a load just started) keeps the title the browser was opened
  // with ("加载中...").
  const std::string title = webView()->evaluate("document.title");
  if (!title.empty()) setTitle(title);
}

void BrowserController::webViewDidFailLoad(ui::WebView& web, const std::string& error) {
  QL_LOGI("@加载失败！！！ {}", error);
  // loadFailed_ is never reset here, so the progress bar stays off the navigation bar when the
  // screen appears again.
  loadFailed_ = true;
  progressView_->setHidden(true);
  // A failing address containing kInstallLink closes the screen instead of showing the failure
  // toast.
  if (web.failingURL().find(kInstallLink) != std::string::npos) {
    if (auto nav = navigationController()) nav->pop(true);
    return;
  }
  if (auto header = web.scrollView()->refreshHeader()) header->endRefreshing();
  Toast::makeText(kFailureText);
}

// --- actions -----------------------------------------------------------------------------------

void BrowserController::refresh() { webView()->reload(); }

void BrowserController::runJs() {
  // Runs nothing if no action was given or if the action is not a plain call.
  if (!jsMethod_) return;
  if (!isPlainCall(*jsMethod_)) {
    QL_LOGD("page action is not a plain call; not run");
    return;
  }
  webView()->evaluate(*jsMethod_);
}

void BrowserController::backAction() {
  // backKind_ comes from the last finished load.
  switch (backKind_) {
    case BackKind::Back:
      return back();
    case BackKind::BackMain:
      return backMain();
    case BackKind::BackIndex:
      return backIndex();
  }
}

void BrowserController::back() {
  auto nav = navigationController();
  // A live backController wins: the screen pops to it, or does nothing if there is no navigation
  // controller.
  if (auto to = backController.lock()) {
    if (nav) nav->popTo(to, true);
    return;
  }
  // Otherwise it goes back in the web history, or home if there is none.
  if (webView()->goBack()) return;
  TavuAppUtils::goHome(nav);
}

void BrowserController::close() {
  auto nav = navigationController();
  if (auto to = backController.lock()) {
    if (nav) nav->popTo(to, true);
    return;
  }
  // Unlike back, close skips the web history and goes straight to main.
  backMain();
}

void BrowserController::backMain() { backToMain(); }

void BrowserController::backIndex() { backToIndex(indexUrl_); }

void BrowserController::login() { loginOverMainFrame(); }

// --- camera ------------------------------------------------------------------------------------

void BrowserController::invokeCamera() {
  const std::string page = webView()->currentURL();
  if (!PortalTicket::isTrustedPage(page)) {
    QL_LOGI("camera asked for by a page on another host: {}", PortalTicket::hostOf(page));
    return;
  }
  // Remembers the asking page; the picture is only returned if this page is still showing.
  cameraPage_ = page;
  ui::ActionSheet::make("", self<BrowserController>(), "取消", std::nullopt,
                        {"拍照", "从手机相册选择"})
      ->showInView(view());
}

void BrowserController::actionSheetClickedButton(ui::ActionSheet& sheet, int index) {
  if (index == sheet.cancelButtonIndex()) return;
  // The first non-cancel button ("拍照") opens the camera; the other opens the photo library.
  const auto source = index == sheet.firstOtherButtonIndex() ? ui::ImageSource::Camera
                                                             : ui::ImageSource::PhotoLibrary;
  std::weak_ptr<BrowserController> weak = self<BrowserController>();
  // The picker is presented on a later turn of the main loop, and only if the browser still exists
  // by then.
  platform::dispatchMain([weak, source] {
    if (auto b = weak.lock()) b->pick(source);
  });
}

void BrowserController::pick(ui::ImageSource source) {
  auto picker = std::make_shared<ui::ImagePickerController>();
  picker->sourceType = source;
  picker->allowsEditing = true;
  picker->setDelegate(self<BrowserController>());
  present(picker, true);
}

void BrowserController::imagePickerDidCancel(ui::ImagePickerController& picker) {
  picker.dismiss(true);
}

void BrowserController::imagePickerDidFinish(ui::ImagePickerController& picker,
                                             const ui::PickedMedia& media) {
  const bool camera = media.source == ui::ImageSource::Camera;
  // Camera results pass whatever their type; a library pick must be an image.
  if (!camera && media.mediaType != ui::kMediaTypeImage) {
    picker.dismiss(true);
    return;
  }
  auto image = ImageUtil::fixImageOrientation(media.originalImage);
  picker.dismiss(true);
  // If orientation fixing yields no image, the picker is still dismissed and nothing more happens.
  if (!image) return;
  // Only a new shot goes to the album; a library picture is there already.
  if (camera) platform::PhotoAlbum::shared().writeImage(*image, {});
  // A camera shot is already in the album by this point, even if the page has changed and the
  // picture is dropped.
  if (!cameraPage_ || *cameraPage_ != webView()->currentURL()) {
    QL_LOGI("picture dropped: the page that asked for it is gone");
    return;
  }
  LoadingView::show(kProcessingText);
  // JPEG at quality 0.3. The base64 alphabet has no quote characters, so the text stays inside the
  // single-quoted literal.
  const auto jpeg = image->jpegData(0.3);
  if (jpeg) {
    webView()->evaluate("invokeCameraCallBack('" + SecurityUtils::base64Encode(*jpeg) + "');");
  }
  // The loading view is dismissed even when JPEG encoding produced nothing.
  LoadingView::dismiss();
}

}  // namespace ql
