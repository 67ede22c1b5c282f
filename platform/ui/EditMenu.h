#pragma once
// The shared edit menu (items filtered by the first responder's canPerformAction) and the
// general pasteboard (a string and an address).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ql::ui {

inline constexpr const char* kMenuDidHideNotification = "UIMenuControllerDidHideMenuNotification";

class Pasteboard {
 public:
  static Pasteboard& general();
  std::optional<std::string> string() const { return string_; }
  void setString(std::string s) { string_ = std::move(s); }
  std::optional<std::string> url() const { return url_; }
  void setURL(std::string u) { url_ = std::move(u); }
  void clear() {
    string_.reset();
    url_.reset();
  }

 private:
  std::optional<std::string> string_, url_;
};

struct MenuItem {
  std::string title;
  std::string action;  // asked of the first responder, e.g. "copyMessage:"
  std::function<void()> handler;
};

class EditMenu {
 public:
  static EditMenu& shared();
  std::vector<MenuItem> items;
  Rect targetRect;
  bool isVisible() const { return visible_; }
  void setTarget(Rect r) { targetRect = r; }
  void setVisible(bool v);
  // The items the key window's first responder can perform.
  std::vector<MenuItem> visibleItems() const;
  // A user's choice: runs the item's handler and hides the menu.
  bool choose(const std::string& title);

 private:
  bool visible_ = false;
};

}  // namespace ql::ui
