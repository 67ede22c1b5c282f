#include "web/BrowserControllerV2.h"

#include <fmt/format.h>

#include "foundation/ButtonStyleUtil.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuAppUtils.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "shell/MainControllerV2.h"
#include "web/BrowserController.h"

namespace ql {
namespace {

// The notification name registerNotification listens for; posting it closes the current usage
// record.
constexpr const char* kModifyUsage = "modifyExCpUsage";

// Cuts text at each occurrence of by and keeps empty pieces: split("a&&b", "&") gives {"a", "",
// "b"}, and text without by gives one piece, the whole text. The result always has at least one
// element, which setupNavigation relies on when it reads parts[0] unchecked.
std::vector<std::string> split(const std::string& text, const std::string& by) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const auto at = text.find(by, from);
    // At the last piece `at` is npos, which as a length takes the rest of the text.
    out.push_back(text.substr(from, at == std::string::npos ? at : at - from));
    if (at == std::string::npos) return out;
    from = at + by.size();
  }
}

// A query's pairs in order: only pairs of exactly a key and a value count.
std::vector<std::pair<std::string, std::string>> exactPairs(const std::string& query) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& pair : split(query, "&")) {
    auto kv = split(pair, "=");
    // Splitting at every "=" means "backMain=" gives {"backMain", ""} and counts with an empty
    // value. "navigation" (one piece) and "navigation=1=2" (three pieces) are dropped.
    if (kv.size() == 2) out.emplace_back(std::move(kv[0]), std::move(kv[1]));
  }
  return out;
}

}  // namespace

// Built once on the first call; willLoadPage copies it into the web view's configuration.
const std::vector<std::string>& BrowserControllerV2::scriptMessageNames() {
  static const std::vector<std::string> names = {"shareWeixin", "invokeCamera", "eduapp"};
  return names;
}

void BrowserControllerV2::onViewLoaded(std::function<void(BrowserControllerV2&)> callback) {
  // After viewDidLoad the callback runs at once and is not stored.
  if (viewLoaded_) return callback(*this);
  onLoaded_.push_back(std::move(callback));
}

void BrowserControllerV2::viewDidLoad() {
  InAppBrowser::viewDidLoad();
  viewLoaded_ = true;
  // The queue is moved out and emptied before anything runs, so nothing stays queued. A callback
  // that registers another sees viewLoaded_ already true, so the new one runs immediately.
  auto callbacks = std::move(onLoaded_);
  onLoaded_.clear();
  for (auto& callback : callbacks) callback(*this);
}

void BrowserControllerV2::willLoadPage() {
  view()->setBackgroundColor(ui::Color::white());
  auto web = webView();
  web->configuration().scriptsMayOpenWindows = true;
  web->configuration().scriptMessageNames = scriptMessageNames();
  // Sizes the web view now, before the first layout pass.
  viewWillLayoutSubviews();
  web->setDelegate(self<BrowserControllerV2>());
  web->setScriptMessageHandler(self<BrowserControllerV2>());
  // The page learns it runs in the app from the user agent: the engine's own plus the product's.
  web->customUserAgent = fmt::format("{} {}/{}", ui::WebView::kUserAgent, kProductAgent,
                                     platform::Config::shared().string("appVersion"));
  const ui::Rect screen = ui::Screen::bounds();
  progressView_ =
      std::make_shared<ui::ProgressBar>(ui::Rect{0, ui::kNavigationBarHeight, screen.width(), 2});
  const auto& left = navigationItem().leftItems;
  // The second left item's custom view stays hidden until a finished page has history;
  // setupNavigation shows it when webView()->canGoBack().
  if (left.size() > 1 && left[1]->customView) left[1]->customView->setHidden(true);
  // The title and progress closures are stored on the web view, which the browser owns. They hold
  // only a weak reference, so they do not keep the browser alive and do nothing once it is gone.
  std::weak_ptr<BrowserControllerV2> weak = self<BrowserControllerV2>();
  web->scrollView()->setRefreshHeader(std::make_shared<ui::RefreshControl>(
      ui::RefreshControl::Kind::Header, self<BrowserControllerV2>(),
      std::function<void(BrowserControllerV2&)>([](BrowserControllerV2& b) { b.refresh(); })));
  web->onTitleChange = [weak] {
    // Also an empty title replaces the one the browser was opened with.
    if (auto b = weak.lock()) b->setTitle(b->webView()->title());
  };
  web->onProgressChange = [weak] {
    if (auto b = weak.lock()) b->observeProgress();
  };
}

// At exactly 1.0 the bar hides and resets to 0 without animation, ready for the next load. Any
// other value shows the bar and animates to it, so 0.6 gives a visible, animated bar.
void BrowserControllerV2::observeProgress() {
  const double progress = webView()->estimatedProgress();
  if (progress == 1.0) {
    progressView_->setHidden(true);
    progressView_->setProgress(0, false);
    return;
  }
  progressView_->setHidden(false);
  progressView_->setProgress(progress, true);
}

void BrowserControllerV2::viewWillLayoutSubviews() {
  const ui::Rect bounds = view()->bounds();
  if (auto web = webView()) web->setFrame({0, 0, bounds.width(), bounds.height() - 64});
}

void BrowserControllerV2::viewWillAppear(bool animated) {
  InAppBrowser::viewWillAppear(animated);
  // The bar lives on the navigation bar, not in this view, so it is added on each appearance and
  // removed in viewWillDisappear. Without a navigation controller it is not shown.
  if (auto nav = navigationController()) nav->navigationBar()->addSubview(progressView_);
  // Every appearance opens a new usage record, including a return from a covering screen.
  addCPUsage();
}

void BrowserControllerV2::viewWillDisappear(bool animated) {
  InAppBrowser::viewWillDisappear(animated);
  if (progressView_) progressView_->removeFromSuperview();
  // Each disappearance, including being covered by another screen, closes the record opened on the
  // last appearance.
  modifyExCpUsage();
}

void BrowserControllerV2::addCPUsage() {
  // Without a cpId no record is opened; appPage goes along with the click count.
  if (cpId) usage_->addCPClickCount(cpId, appPage);
}

void BrowserControllerV2::modifyExCpUsage() {
  // Guarded by cpId like addCPUsage, so a browser without a partner id sends neither request.
  if (cpId) usage_->closeOnce();
}

void BrowserControllerV2::registerNotification() {
  // Earlier tokens are dropped first, so repeated calls keep a single token.
  observers_.clear();
  std::weak_ptr<BrowserControllerV2> weak = self<BrowserControllerV2>();
  observers_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
      kModifyUsage, [weak](const platform::Notification&) {
        // The capture is weak: a notification arriving after the browser is gone does nothing.
        if (auto b = weak.lock()) b->modifyExCpUsage();
      }));
}

// --- navigation --------------------------------------------------------------------------------

bool BrowserControllerV2::webViewShouldStartLoad(ui::WebView&, const std::string&,
                                                 ui::NavigationType) {
  // Every navigation is allowed; "local" links are handled when they start, in
  // webViewDidStartLoad.
  return true;
}

void BrowserControllerV2::webViewDidStartLoad(ui::WebView& web) {
  const std::string address = web.currentURL();
  // The address goes through LogMask::url, so a ticket in its query stays out of the log.
  QL_LOGI("@加载页面：{}", platform::LogMask::url(address));
  const auto parts = split(address, "://");
  if (parts.size() < 2 || parts[0] != "local") return;
  const auto rest = split(address.substr(parts[0].size() + 3), "?");
  if (rest.size() != 2 || rest[0] != "playVideo") return;
  std::optional<std::string> video;
  for (const auto& [key, value] : exactPairs(rest[1])) {
    // With a repeated videoUrl the last one wins; the value is used as written, without
    // percent-decoding.
    if (key == "videoUrl") video = value;
  }
  // Pages name media addresses without their scheme; the prefix is put on as the pages expect.
  if (video) playVideo("http://" + *video);
}

void BrowserControllerV2::webViewDidFinishLoad(ui::WebView& web) {
  // Ends a pull-to-refresh whether or not this load was started by it.
  if (auto header = web.scrollView()->refreshHeader()) header->endRefreshing();
  QL_LOGI("@加载页面完成：{}", platform::LogMask::url(web.currentURL()));
  // The bar follows each finished page's address, not the address the browser was opened with.
  setupNavigation(web.currentURL());
}

void BrowserControllerV2::webViewDidFailLoad(ui::WebView& web, const std::string&) {
  QL_LOGI("@加载失败！！！");
  // A failed load leaves the bar buttons of the last finished page.
  if (auto header = web.scrollView()->refreshHeader()) header->endRefreshing();
}

void BrowserControllerV2::createWebView(const std::string& request, bool targetIsMainFrame) {
  QL_LOGI("createWebViewWithConfiguration  request     {}", platform::LogMask::url(request));
  // A request targeting a main frame is not loaded here; any other is loaded into this same web
  // view.
  if (!targetIsMainFrame) webView()->loadRequest(request);
}

void BrowserControllerV2::setRightButton(ui::BarButtonItem::Ptr item,
                                         void (BrowserControllerV2::*fn)()) {
  // A null fn (navigation=5) leaves the item shown but without an action of its own.
  if (fn) {
    item->setAction<BrowserControllerV2>(self<BrowserControllerV2>(),
                                         [fn](BrowserControllerV2& b) { (b.*fn)(); });
  }
}

void BrowserControllerV2::setupNavigation(const std::string& address) {
  const auto parts = split(address, "://");
  // A "local" address skips the rebuild and keeps the current right item, but still updates the
  // close item below. An address without "://" gives one piece, so it clears the right item and
  // reads an empty query.
  if (parts[0] != "local" || parts.size() < 2) {
    // Cleared first, so a page without a navigation or text key ends up with no right item.
    navigationItem().setRightBarButtonItem(nullptr);
    const auto me = self<ui::ViewController>();
    // More than one "?" gives more than two pieces, and the whole query is ignored.
    const auto query = parts.size() < 2 ? std::vector<std::string>{} : split(parts[1], "?");
    for (const auto& [key, value] : query.size() == 2
                                        ? exactPairs(query[1])
                                        : std::vector<std::pair<std::string, std::string>>{}) {
      // Keys act in query order, so with "navigation=1&text=abc" the text item, added second, is
      // the right item left.
      if (key == "navigation") {
        // As the tests show, "2abc" selects case 2; 4 and unknown numbers clear the item.
        switch (StringUtils::toInteger(Json(value))) {
          case 1:
            setRightButton(StyleUtil::addRefreshButton(me, 1), &BrowserControllerV2::refresh);
            break;
          case 2:
            setRightButton(StyleUtil::addShareButton(me, 1), &BrowserControllerV2::runJs);
            break;
          case 3:
            setRightButton(StyleUtil::addSettingButton(me, 1), &BrowserControllerV2::runJs);
            break;
          case 5:
            setRightButton(StyleUtil::addSettingButton(me, 1), nullptr);
            break;
          default:
            navigationItem().setRightBarButtonItem(nullptr);
            break;
        }
      } else if (key == "text") {
        // An invalid escape or invalid UTF-8 decodes to nothing.
        StyleUtil::addBarButton(
            me, MainControllerV2::percentDecode(value).value_or(""),
            [](ui::ViewController& c) { static_cast<BrowserControllerV2&>(c).runJs(); }, 1);
      } else if (key == "action") {
        // The action is kept for later pages until another page names one; the text, share and
        // setting items run it through runJs.
        jsMethod_ = value;
      } else if (key == "backMain") {
        // Never reset, so once a page asks for backMain, every later page keeps the single back
        // item.
        backMainOnly_ = true;
      }
    }
    if (backMainOnly_) {
      // The left items become one titled item that goes to the main frame, replacing the back and
      // close items.
      auto item = ui::BarButtonItem::withTitle("返回");
      item->setAction<BrowserControllerV2>(self<BrowserControllerV2>(),
                                           [](BrowserControllerV2& b) { b.backMain(); });
      navigationItem().leftItems = {item};
    }
  }
  // Runs for local addresses too; the close item shows only when the web view can go back.
  const auto& left = navigationItem().leftItems;
  if (left.size() > 1 && left[1]->customView)
    left[1]->customView->setHidden(!webView()->canGoBack());
}

// --- actions -----------------------------------------------------------------------------------

void BrowserControllerV2::refresh() { webView()->reload(); }

void BrowserControllerV2::runJs() {
  // When no page has named an action, tapping does nothing.
  if (!jsMethod_) return;
  // Only a plain call may run, such as "go()" or "app.set('a')"; "alert(document.cookie)" is
  // refused.
  if (!BrowserController::isPlainCall(*jsMethod_)) {
    QL_LOGD("page action is not a plain call; not run");
    return;
  }
  webView()->evaluateJavaScript(*jsMethod_);
}

void BrowserControllerV2::close() {
  // While the screen to return to is alive, the base close is used. Otherwise, including when that
  // screen is gone, the browser goes back to the main frame.
  if (backController.lock()) return InAppBrowser::closeAction();
  backMain();
}

void BrowserControllerV2::backMain() { backToMain(); }

// indexUrl is set by whoever opens the browser and is empty by default.
void BrowserControllerV2::backIndex() { backToIndex(indexUrl); }

}  // namespace ql
