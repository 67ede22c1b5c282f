/*
 * Keeps the deck hook the shell sets, turns panning off as each screen loads, and tells a screen
 * whether it has left its navigation stack.
 */
#include "foundation/BaseViewController.h"

#include <algorithm>

#include "platform/ui/NavigationController.h"

namespace ql {
namespace {
BaseViewController::DeckEnabler& deckEnabler() {
  // Allocated once and never freed, so it outlives the other static objects.
  static auto* e = new BaseViewController::DeckEnabler();
  return *e;
}
}  // namespace

void BaseViewController::setDeckEnabler(DeckEnabler enabler) { deckEnabler() = std::move(enabler); }

void BaseViewController::setDeckGestures(bool enabled) {
  if (deckEnabler()) deckEnabler()(enabled);
}

void BaseViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  if (deckEnabler()) deckEnabler()(false);
}

bool BaseViewController::isPopController() const {
  auto nav = navigationController();
  // A screen with no navigation controller counts as not popped.
  if (!nav) return false;
  const auto& stack = nav->viewControllers();
  return std::none_of(stack.begin(), stack.end(),
                      [this](const ui::ViewController::Ptr& vc) { return vc.get() == this; });
}

}  // namespace ql
