#pragma once
// The app's start-up and its one window stack: the navigation controller every screen is pushed
// on, and the side deck around it. For now only what the lower layers need: their hooks (toasts,
// the deck switch, the browser screens) are wired here.
#include <memory>

#include "platform/ui/NavigationController.h"
#include "platform/ui/SideDeckController.h"
#include "platform/ui/Window.h"

namespace ql {

class AppDelegate {
 public:
  // The app's one navigation controller (made on first use, a plain welcome screen at its root).
  static std::shared_ptr<ui::NavigationController> getNavController();
  // The one side deck around the navigation controller, without a left panel.
  static std::shared_ptr<ui::SideDeckController> getDeckController();
  // Wires the hooks, puts the deck in a new key window and shows it.
  static std::shared_ptr<ui::Window> launch();
  // Wires the lower layers' hooks to the shell (also done by launch).
  static void installHooks();
  static std::shared_ptr<ui::Window> window();
};

}  // namespace ql
