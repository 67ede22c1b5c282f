#pragma once
// The web view stand-in: loads an address into a page history and moves back and forward in it.
// No page engine: a test (or a later bridge) reads what was asked to load, with its time-out, and
// reports the end of a load (`finishLoad`, `failLoad`) to the delegate. Every load is recorded in
// order.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace ql::ui {

class WebView;

// How a load came about (the older engine asks its delegate before each one).
enum class NavigationType {
  LinkClicked,
  FormSubmitted,
  BackForward,
  Reload,
  FormResubmitted,
  Other
};

// An object a page's script can call by name (`setBridge`); tests simulate the page's calls.
class ScriptBridge {
 public:
  virtual ~ScriptBridge() = default;
  virtual void call(const std::string& method) = 0;
};

// What a scripted page answers and does (the fake engine's script, by address).
struct PageScript {
  std::string title, bodyClassName;
  // A failure reported instead of the finish, with this error text.
  std::optional<std::string> failure;
};

// The frame a script message came from: main frame or not, and its security origin.
struct FrameInfo {
  bool mainFrame = true;
  std::string scheme, host;
  int port = 0;
};

// A page's `window.webkit.messageHandlers.<name>.postMessage(body)` (the body as JSON text).
struct ScriptMessage {
  std::string name;
  std::string body;
  FrameInfo frame;
};

// The modern engine's configuration: the message names pages may post to, in order.
struct WebViewConfiguration {
  std::vector<std::string> scriptMessageNames;
  bool scriptsMayOpenWindows = false;
};

// Told of the messages a page posts to a registered name. Held weakly.
class ScriptMessageHandler {
 public:
  virtual ~ScriptMessageHandler() = default;
  virtual void didReceiveScriptMessage(WebView&, const ScriptMessage&) = 0;
};

// Told of every load the web view starts and of how it ends. Held weakly.
class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  virtual void webViewDidStartLoad(WebView&) {}
  virtual void webViewDidFinishLoad(WebView&) {}
  virtual void webViewDidFailLoad(WebView&, const std::string& /*error*/) {}
  // Asked before each load; false declines it (nothing is loaded).
  virtual bool webViewShouldStartLoad(WebView&, const std::string& /*url*/, NavigationType) {
    return true;
  }
};

class WebView : public View {
 public:
  static constexpr double kDefaultTimeout = 60;
  enum class Kind { Modern, Older };
  explicit WebView(Rect frame = {}, Kind kind = Kind::Modern) : View(frame), kind_(kind) {}

  // Loads an address: it becomes the current page; pages ahead of the current one are dropped.
  void loadRequest(const std::string& url) { loadRequest(url, kDefaultTimeout); }
  void loadRequest(const std::string& url, double timeoutSeconds);
  // The time-out of the last load asked for.
  double lastTimeout() const { return timeout_; }
  void setDelegate(const std::shared_ptr<WebViewDelegate>& d) { delegate_ = d; }
  std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
  // The page engine's report on the current load (tests call these).
  void finishLoad();
  void failLoad(const std::string& error);
  // A failure of a load of `url` (the address that failed, which may not be the current page).
  void failLoad(const std::string& error, const std::string& url);
  // The address of the last failure.
  const std::string& failingURL() const { return failingUrl_; }
  // A navigation the page starts (a link tap): asked of the delegate, then loaded.
  bool navigate(const std::string& url, NavigationType type = NavigationType::LinkClicked);

  // The page's script: answers "document.body.className", "document.title" and
  // "navigator.userAgent" from the page's script or its fetched HTML; anything else evaluates to
  // "". Every script is recorded.
  std::string evaluate(const std::string& script);
  const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
  // A named object in the current page's script context; a new load starts a new context.
  void setBridge(const std::string& name, std::shared_ptr<ScriptBridge> bridge);
  std::shared_ptr<ScriptBridge> bridge(const std::string& name) const;
  // The page calling `name.method()`; false when the page has no such object.
  bool callBridge(const std::string& name, const std::string& method);

  // Scripts pages by address (the address up to its query): loads of it finish on the next
  // turn of the loop with these answers, or fail.
  static void scriptPage(const std::string& address, PageScript script);
  // Fetching mode: every load GETs the address over the HTTP transport and finishes with the
  // fetched HTML's <title> and <body class> (a transport failure or a non-2xx status fails).
  static void setFetchesPages(bool fetches);
  static void resetScripts();
  static constexpr const char* kUserAgent = "Mozilla/5.0 (Linux; QingluoCore) AppleWebKit";
  const std::string& currentURL() const;
  bool canGoBack() const { return index_ > 0; }
  bool canGoForward() const { return index_ + 1 < history_.size(); }
  bool goBack();
  bool goForward();
  void reload();
  const std::vector<std::string>& history() const { return history_; }
  // Every address loaded, in order (loads, back, forward and reloads).
  const std::vector<std::string>& loads() const { return loads_; }
  Kind kind() const { return kind_; }
  // The page's scroll view (made on first use, filling the web view).
  std::shared_ptr<ScrollView> scrollView();

  // The modern engine's configuration, script messages, user agent and observed values.
  WebViewConfiguration& configuration() { return configuration_; }
  void setScriptMessageHandler(const std::shared_ptr<ScriptMessageHandler>& h) { handler_ = h; }
  // A handler of its own for one name (a component that attaches its own bridge); the name is
  // registered, and its messages go there instead of to the page's handler.
  void addScriptMessageHandler(const std::string& name,
                               const std::shared_ptr<ScriptMessageHandler>& h);
  // The page posting a message: false when the name is not registered (nothing is told).
  bool postScriptMessage(const ScriptMessage& message);
  // Empty: the engine's own (`kUserAgent`).
  std::string customUserAgent;
  std::string userAgent() const { return customUserAgent.empty() ? kUserAgent : customUserAgent; }
  // Evaluates without a result (recorded like `evaluate`).
  void evaluateJavaScript(const std::string& script) { evaluate(script); }
  // The page's title and the load's progress fraction, with their observers ("title",
  // "estimatedProgress"); the engine sets them, tests may too.
  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  double estimatedProgress() const { return progress_; }
  void setEstimatedProgress(double progress);
  std::function<void()> onTitleChange, onProgressChange;

  std::string className() const override { return "WebView"; }
  void describeProperties(std::vector<std::string>& out) const override;

 private:
  Kind kind_;
  std::vector<std::string> history_;
  size_t index_ = 0;
  std::vector<std::string> loads_;
  double timeout_ = kDefaultTimeout;
  std::weak_ptr<WebViewDelegate> delegate_;
  std::string failingUrl_;
  std::shared_ptr<ScrollView> scrollView_;
  std::vector<std::string> scripts_;
  std::map<std::string, std::shared_ptr<ScriptBridge>> bridges_;
  std::optional<PageScript> page_;
  uint64_t generation_ = 0;
  WebViewConfiguration configuration_;
  std::weak_ptr<ScriptMessageHandler> handler_;
  std::map<std::string, std::weak_ptr<ScriptMessageHandler>> namedHandlers_;
  std::string title_;
  double progress_ = 0;
  void started();
  bool allowed(const std::string& url, NavigationType type);
  void commit(const std::string& url);
  void engineLoad(const std::string& url);
};

}  // namespace ql::ui
