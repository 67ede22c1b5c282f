/*
 * Simulates a web view's loading with one process-wide fake engine, which maps addresses (without
 * their query) to scripted answers and may fetch pages over HTTP instead. A new address goes
 * through `allowed` (the delegate's veto), then `commit` (history), then `started` (new script
 * context, new generation), then `engineLoad`. Back, forward and reload skip `commit` and move
 * only within the history. Each asynchronous completion carries the generation it began with and
 * is dropped if the view is gone or a newer load has started since. `finishLoad` and `failLoad`
 * report to the delegate, and `finishLoad` also sets the title and progress on the modern kind.
 */
#include "platform/web/WebView.h"

#include <algorithm>
#include <regex>

#include "platform/http/HttpTransport.h"
#include "platform/loop/MainLoop.h"

namespace ql::ui {
namespace {

struct Engine {
  std::map<std::string, PageScript> scripts;
  bool fetches = false;
};

Engine& engine() {
  static Engine e;
  return e;
}

std::string withoutQuery(const std::string& url) { return url.substr(0, url.find('?')); }

// The text of the first match of `pattern`'s group 1, case ignored.
std::string firstMatch(const std::string& html, const char* pattern) {
  std::smatch m;
  // The pattern is compiled on each call; without a match the result is "".
  if (std::regex_search(html, m, std::regex(pattern, std::regex::icase))) return m[1].str();
  return {};
}

}  // namespace

void WebView::scriptPage(const std::string& address, PageScript script) {
  engine().scripts[withoutQuery(address)] = std::move(script);
}

void WebView::setFetchesPages(bool fetches) { engine().fetches = fetches; }

// Clears both the scripted pages and fetching mode.
void WebView::resetScripts() { engine() = Engine{}; }

bool WebView::allowed(const std::string& url, NavigationType type) {
  auto d = delegate();
  // With no delegate, every load is allowed.
  return !d || d->webViewShouldStartLoad(*this, url, type);
}

void WebView::loadRequest(const std::string& url, double timeoutSeconds) {
  // The time-out is recorded even when the delegate then declines the load.
  timeout_ = timeoutSeconds;
  if (!allowed(url, NavigationType::Other)) return;
  commit(url);
}

bool WebView::navigate(const std::string& url, NavigationType type) {
  if (!allowed(url, type)) return false;
  commit(url);
  return true;
}

void WebView::commit(const std::string& url) {
  // Drops the pages ahead of the current one: with history [a,b,c] at index 0, a load of d leaves
  // [a,d] at index 1. The guard is needed because resizing an empty history to index_+1 would
  // create a blank entry.
  if (!history_.empty()) history_.resize(index_ + 1);
  history_.push_back(url);
  index_ = history_.size() - 1;
  loads_.push_back(url);
  started();
  engineLoad(url);
}

void WebView::started() {
  // A new page: a new script context without the old page's objects.
  bridges_.clear();
  // Clearing the page makes `evaluate` answer "" for page values until the new load finishes.
  page_.reset();
  // Bumping the generation invalidates every completion still pending for an earlier load.
  ++generation_;
  if (auto d = delegate()) d->webViewDidStartLoad(*this);
  if (kind_ == Kind::Modern) setEstimatedProgress(0.1);
}

bool WebView::postScriptMessage(const ScriptMessage& message) {
  const auto& names = configuration_.scriptMessageNames;
  // A name missing from the configuration is refused before any handler is looked up.
  if (std::find(names.begin(), names.end(), message.name) == names.end()) return false;
  auto named = namedHandlers_.find(message.name);
  // An entry for the name takes priority: if its handler is gone, the message reaches no one, but
  // the call still returns true.
  auto h = named != namedHandlers_.end() ? named->second.lock() : handler_.lock();
  if (h) h->didReceiveScriptMessage(*this, message);
  return true;
}

void WebView::addScriptMessageHandler(const std::string& name,
                                      const std::shared_ptr<ScriptMessageHandler>& h) {
  auto& names = configuration_.scriptMessageNames;
  // The name is added only once, so registering a second handler for it just replaces the handler.
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  namedHandlers_[name] = h;
}

void WebView::setTitle(const std::string& title) {
  title_ = title;
  if (onTitleChange) onTitleChange();
}

void WebView::setEstimatedProgress(double progress) {
  progress_ = progress;
  if (onProgressChange) onProgressChange();
}

void WebView::engineLoad(const std::string& url) {
  // The generation of this load is captured so its completion can tell whether it is still
  // current.
  const uint64_t generation = generation_;
  // A weak reference keeps a pending load from keeping the view alive.
  std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(shared_from_this());
  auto& e = engine();
  if (auto it = e.scripts.find(withoutQuery(url)); it != e.scripts.end()) {
    // The script is copied, so changing the scripted pages afterwards does not affect a load
    // already under way.
    PageScript script = it->second;
    platform::dispatchMain([weak, generation, script, url] {
      auto web = weak.lock();
      if (!web || web->generation_ != generation) return;
      // A scripted failure is reported for the address that was loaded, and the page stays empty.
      if (script.failure) return web->failLoad(*script.failure, url);
      web->page_ = script;
      web->finishLoad();
    });
    return;
  }
  // When the page is neither scripted nor fetched, the load stays pending until a test calls
  // `finishLoad` or `failLoad`.
  if (!e.fetches) return;
  platform::HttpRequestData request;
  request.url = url;
  request.timeoutSeconds = timeout_;
  platform::HttpTransport::shared().send(
      std::move(request), [weak, generation, url](platform::HttpResponse response) {
        auto web = weak.lock();
        if (!web || web->generation_ != generation) return;
        // Any status outside 200–299 fails as, for example, "HTTP 404"; a transport failure uses
        // the transport's error message instead.
        if (!response.transportOk() || response.status < 200 || response.status > 299) {
          return web->failLoad(response.transportOk() ? "HTTP " + std::to_string(response.status)
                                                      : response.errorMessage,
                               url);
        }
        // The title comes from <title> and the class from a class attribute preceded by whitespace
        // inside <body>; either is "" when absent, and no failure is set.
        web->page_ = PageScript{firstMatch(response.body, "<title>([^<]*)</title>"),
                                firstMatch(response.body, "<body[^>]*\\sclass=\"([^\"]*)\"")};
        web->finishLoad();
      });
}

void WebView::finishLoad() {
  if (kind_ == Kind::Modern) {
    // When a test finishes a load directly with no page answer, the title becomes "". The older
    // kind gets no title or progress updates.
    setTitle(page_ ? page_->title : std::string());
    setEstimatedProgress(1.0);
  }
  if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

// Without an address, the failing address is the current page.
void WebView::failLoad(const std::string& error) { failLoad(error, currentURL()); }

void WebView::failLoad(const std::string& error, const std::string& url) {
  failingUrl_ = url;
  if (auto d = delegate()) d->webViewDidFailLoad(*this, error);
}

std::string WebView::evaluate(const std::string& script) {
  scripts_.push_back(script);
  // The user agent is answered even before any page has loaded.
  if (script == "navigator.userAgent") return userAgent();
  if (!page_) return {};
  if (script == "document.body.className") return page_->bodyClassName;
  if (script == "document.title") return page_->title;
  return {};
}

void WebView::setBridge(const std::string& name, std::shared_ptr<ScriptBridge> bridge) {
  bridges_[name] = std::move(bridge);
}

std::shared_ptr<ScriptBridge> WebView::bridge(const std::string& name) const {
  auto it = bridges_.find(name);
  return it == bridges_.end() ? nullptr : it->second;
}

bool WebView::callBridge(const std::string& name, const std::string& method) {
  auto b = bridge(name);
  if (!b) return false;
  b->call(method);
  return true;
}

std::shared_ptr<ScrollView> WebView::scrollView() {
  if (!scrollView_) {
    // Placed at the origin with the web view's size at the moment of first use.
    scrollView_ = std::make_shared<ScrollView>(Rect{0, 0, frame().width(), frame().height()});
    addSubview(scrollView_);
  }
  return scrollView_;
}

const std::string& WebView::currentURL() const {
  static const std::string none;
  // index_ is a valid position whenever the history is not empty.
  return history_.empty() ? none : history_[index_];
}

bool WebView::goBack() {
  if (!canGoBack()) return false;
  // The delegate is asked about the target address before the index moves, so a declined step
  // leaves the current page unchanged.
  if (!allowed(history_[index_ - 1], NavigationType::BackForward)) return false;
  --index_;
  // Back, forward and reload leave the history as it is; only the load log grows.
  loads_.push_back(history_[index_]);
  started();
  engineLoad(history_[index_]);
  return true;
}

bool WebView::goForward() {
  if (!canGoForward()) return false;
  if (!allowed(history_[index_ + 1], NavigationType::BackForward)) return false;
  ++index_;
  loads_.push_back(history_[index_]);
  started();
  engineLoad(history_[index_]);
  return true;
}

void WebView::reload() {
  // With nothing loaded, a reload does nothing and the delegate is not asked.
  if (history_.empty()) return;
  if (!allowed(history_[index_], NavigationType::Reload)) return;
  loads_.push_back(history_[index_]);
  started();
  engineLoad(history_[index_]);
}

void WebView::describeProperties(std::vector<std::string>& out) const {
  // The page's path only: addresses may carry one-time tickets in their query.
  const std::string& url = currentURL();
  // The query is cut the same way as in `withoutQuery`.
  out.push_back("page=\"" + url.substr(0, url.find('?')) + "\"");
  View::describeProperties(out);
}

}  // namespace ql::ui
