#pragma once
// The web view stand-in: loads an address into a page history and moves back and forward in it.
// No page engine: a test (or a later bridge) reads what was asked to load, with its time-out, and
// reports the end of a load (`finishLoad`, `failLoad`) to the delegate. Every load is recorded in
// order.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ql::ui {

class WebView;

// Told of every load the web view starts and of how it ends. Held weakly.
class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  // Whether a navigation to `url` (a load asked for, or a link the page follows) should load.
  virtual bool shouldStartLoad(WebView&, const std::string& /*url*/) { return true; }
  virtual void webViewDidStartLoad(WebView&) {}
  virtual void webViewDidFinishLoad(WebView&) {}
  virtual void webViewDidFailLoad(WebView&, const std::string& /*error*/) {}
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
  // The page follows a link, as a user's tap would: the delegate decides, then it loads. True when
  // it loaded.
  bool tapLink(const std::string& url);
  // The page engine's report on the current load (tests call these).
  void finishLoad();
  void failLoad(const std::string& error);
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

  std::string className() const override { return "WebView"; }
  void describeProperties(std::vector<std::string>& out) const override;

 private:
  Kind kind_;
  std::vector<std::string> history_;
  size_t index_ = 0;
  std::vector<std::string> loads_;
  double timeout_ = kDefaultTimeout;
  std::weak_ptr<WebViewDelegate> delegate_;
  void started();
};

}  // namespace ql::ui
