/*
 * Provides the shared pasteboard and edit menu. The menu offers only items whose action the key
 * window's first responder or a later responder in its chain can perform. A hide notification is
 * posted only when the menu goes from visible to hidden. choose runs a visible item's handler
 * after hiding the menu.
 */
#include "platform/ui/EditMenu.h"

#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Window.h"

namespace ql::ui {

Pasteboard& Pasteboard::general() {
  static Pasteboard p;
  return p;
}

EditMenu& EditMenu::shared() {
  static EditMenu m;
  return m;
}

void EditMenu::setVisible(bool v) {
  bool was = visible_;
  visible_ = v;
  if (was && !v) platform::postNotification(kMenuDidHideNotification);
}

std::vector<MenuItem> EditMenu::visibleItems() const {
  std::vector<MenuItem> out;
  auto w = Window::keyWindow();
  auto first = w ? w->firstResponder() : nullptr;
  for (const auto& item : items) {
    // The responder chain answers: the first responder, then its next responders.
    for (auto r = first; r; r = r->nextResponder())
      if (r->canPerformAction(item.action)) {
        out.push_back(item);
        break;
      }
  }
  return out;
}

bool EditMenu::choose(const std::string& title) {
  if (!visible_) return false;
  for (const auto& item : visibleItems())
    if (item.title == title) {
      auto handler = item.handler;
      // The menu is hidden and its notification posted before the handler runs.
      setVisible(false);
      if (handler) handler();
      return true;
    }
  return false;
}

}  // namespace ql::ui
