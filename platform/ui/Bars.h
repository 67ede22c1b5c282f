#pragma once
// Bar items and bars: the navigation item a screen shows in the navigation bar (title, title view,
// left and right items, back item), the navigation bar's looks, and the tab items and tab bar.
// App-wide appearance, set once, is read by every bar created afterwards.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ql::ui {

struct TextAttributes {
  std::optional<Font> font;
  std::optional<Color> color;
};

// A bar button: text, picture or a custom view; its action runs only while its target lives.
class BarButtonItem {
 public:
  using Ptr = std::shared_ptr<BarButtonItem>;
  enum class Style { Plain, Bordered, Done };

  static Ptr withTitle(const std::string& title) {
    auto b = std::make_shared<BarButtonItem>();
    b->title = title;
    return b;
  }
  static Ptr withImage(const std::string& image) {
    auto b = std::make_shared<BarButtonItem>();
    b->image = image;
    return b;
  }
  static Ptr withCustomView(View::Ptr v) {
    auto b = std::make_shared<BarButtonItem>();
    b->customView = std::move(v);
    return b;
  }

  std::string title;
  std::string image;
  View::Ptr customView;
  Style style = Style::Plain;
  std::optional<Color> tintColor;
  bool enabled = true;
  int tag = 0;
  std::map<int, TextAttributes> titleAttributes;  // per control state

  template <class T>
  void setAction(const std::shared_ptr<T>& target, std::function<void(T&)> fn) {
    std::weak_ptr<T> w = target;
    action_ = [w, fn] {
      if (auto t = w.lock()) fn(*t);
    };
  }
  void setAction(std::function<void()> fn) { action_ = std::move(fn); }
  bool hasAction() const { return static_cast<bool>(action_); }
  // A user's tap: runs the action when enabled.
  void tap() {
    if (enabled && action_) action_();
  }
  std::string describe() const;

 private:
  std::function<void()> action_;
};

class NavigationItem {
 public:
  std::string title;
  View::Ptr titleView;
  std::vector<BarButtonItem::Ptr> leftItems;
  std::vector<BarButtonItem::Ptr> rightItems;
  bool hidesBackButton = false;
  BarButtonItem::Ptr backBarButtonItem;  // the back item screens above this one show

  void setLeftBarButtonItem(BarButtonItem::Ptr b) {
    leftItems = b ? std::vector{b} : std::vector<BarButtonItem::Ptr>{};
  }
  void setRightBarButtonItem(BarButtonItem::Ptr b) {
    rightItems = b ? std::vector{b} : std::vector<BarButtonItem::Ptr>{};
  }
  BarButtonItem::Ptr leftBarButtonItem() const {
    return leftItems.empty() ? nullptr : leftItems[0];
  }
  BarButtonItem::Ptr rightBarButtonItem() const {
    return rightItems.empty() ? nullptr : rightItems[0];
  }
};

enum class BarMetrics { Default, Compact };
enum class BarStyle { Default, Black };

struct BarBackground {
  std::string image;
  EdgeInsets caps;
};

// App-wide looks read by every new bar or picker.
struct Appearance {
  static Appearance& shared();
  std::map<BarMetrics, BarBackground> navigationBarBackground;
  std::optional<Color> navigationBarTint;
  std::optional<Color> navigationBarBarTint;
  TextAttributes navigationBarTitle;
  BarStyle navigationBarStyle = BarStyle::Default;
  Point backButtonTitleOffset;  // for all bar items
  std::optional<Color> pickerBackground;
};

class NavigationBar : public View {
 public:
  NavigationBar();
  std::map<BarMetrics, BarBackground> backgrounds;
  BarStyle barStyle = BarStyle::Default;
  std::optional<Color> tintColor;
  std::optional<Color> barTintColor;
  TextAttributes titleAttributes;
  bool translucent = true;
  // Wired by the navigation controller: the top screen's item and the system back item.
  std::function<NavigationItem*()> itemSource;
  std::function<BarButtonItem::Ptr()> backSource;
  NavigationItem* topItem() const { return itemSource ? itemSource() : nullptr; }
  BarButtonItem::Ptr backItem() const { return backSource ? backSource() : nullptr; }

  std::string className() const override { return "NavigationBar"; }
  void describeProperties(std::vector<std::string>& out) const override;
};

struct TabBarItem {
  std::string title;
  int tag = 0;
  std::string image, selectedImage;
  RenderingMode renderingMode = RenderingMode::Automatic;
  // The selected picture's own mode (a tinted image beside a selected one in its own colours).
  RenderingMode selectedRenderingMode = RenderingMode::Automatic;
  std::map<int, TextAttributes> titleAttributes;  // per control state
  EdgeInsets imageInsets;
  Point titleOffset;
  std::string badgeValue;
};

}  // namespace ql::ui
