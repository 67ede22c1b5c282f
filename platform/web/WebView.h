#pragma once
// The web view stand-in: loads an address into a page history and moves back and forward in it.
// No page engine: a test (or a later bridge) reads what was asked to load. Every load is
// recorded in order.
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ql::ui {

class WebView : public View {
 public:
  enum class Kind { Modern, Older };
  explicit WebView(Rect frame = {}, Kind kind = Kind::Modern) : View(frame), kind_(kind) {}

  // Loads an address: it becomes the current page; pages ahead of the current one are dropped.
  void loadRequest(const std::string& url);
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
};

}  // namespace ql::ui
