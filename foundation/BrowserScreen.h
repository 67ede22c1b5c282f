#pragma once
// What the browser factory knows of the in-app browser screens: the page address (loaded
// unchanged), the partner id and page tag, and the screen the back and close buttons return to.
// The web layer registers the maker of its two screens at start-up, so this layer needs no web.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/BaseViewController.h"

namespace ql {

class BrowserScreen : public BaseViewController {
 public:
  std::string url;
  std::optional<std::string> cpId;
  std::optional<std::string> appPage;
  // Held weakly: it lies below the browser on the same stack.
  std::weak_ptr<ui::ViewController> backController;

  // modern: the screen on the modern web view; otherwise the older one.
  using Maker = std::function<std::shared_ptr<BrowserScreen>(bool modern)>;
  static void setMaker(Maker maker);
  static std::shared_ptr<BrowserScreen> make(bool modern);
};

}  // namespace ql
