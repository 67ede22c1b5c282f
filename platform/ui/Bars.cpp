/*
 * Describes bar items and the navigation bar as text for view dumps, and holds the app-wide
 * appearance that each new navigation bar copies.
 */
#include "platform/ui/Bars.h"

namespace ql::ui {

Appearance& Appearance::shared() {
  static Appearance a;
  return a;
}

// The title wins over the image, then the custom view, else "item"; a disabled item titled Done
// gives the quoted title followed by (disabled).
std::string BarButtonItem::describe() const {
  std::string s;
  if (!title.empty())
    s = "\"" + title + "\"";
  else if (!image.empty())
    s = "image:" + image;
  else if (customView)
    s = "custom:" + customView->className();
  else
    s = "item";
  if (!enabled) s += "(disabled)";
  return s;
}

// Copied once here, so later appearance changes don't reach existing bars.
NavigationBar::NavigationBar() {
  const auto& a = Appearance::shared();
  backgrounds = a.navigationBarBackground;
  tintColor = a.navigationBarTint;
  barTintColor = a.navigationBarBarTint;
  titleAttributes = a.navigationBarTitle;
  barStyle = a.navigationBarStyle;
}

void NavigationBar::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  // Only the Default metrics background is described.
  if (auto it = backgrounds.find(BarMetrics::Default); it != backgrounds.end())
    out.push_back("background=" + it->second.image);
  if (barTintColor) out.push_back("barTint=" + barTintColor->toString());
  auto* item = topItem();
  if (!item) return;
  if (item->titleView)
    out.push_back("titleView=" + item->titleView->className());
  else
    out.push_back("title=\"" + item->title + "\"");
  std::string left;
  // The back item comes first, marked with "<", then the left items, comma-separated.
  if (auto back = backItem()) left = "<" + back->describe();
  for (auto& b : item->leftItems) left += (left.empty() ? "" : ",") + b->describe();
  if (!left.empty()) out.push_back("left=[" + left + "]");
  std::string right;
  for (auto& b : item->rightItems) right += (right.empty() ? "" : ",") + b->describe();
  if (!right.empty()) out.push_back("right=[" + right + "]");
}

}  // namespace ql::ui
