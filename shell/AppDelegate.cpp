#include "shell/AppDelegate.h"

#include "foundation/BaseViewController.h"
#include "foundation/Toast.h"
#include "web/InAppBrowser.h"

namespace ql {
namespace {

struct Stack {
  std::shared_ptr<ui::NavigationController> nav;
  std::shared_ptr<ui::SideDeckController> deck;
  std::shared_ptr<ui::Window> window;
};

Stack& stack() {
  static Stack* s = new Stack();
  return *s;
}

}  // namespace

std::shared_ptr<ui::NavigationController> AppDelegate::getNavController() {
  auto& s = stack();
  if (!s.nav) s.nav = ui::NavigationController::withRoot(std::make_shared<BaseViewController>());
  return s.nav;
}

std::shared_ptr<ui::SideDeckController> AppDelegate::getDeckController() {
  auto& s = stack();
  if (!s.deck) {
    s.deck = std::make_shared<ui::SideDeckController>();
    s.deck->setCenter(getNavController());
  }
  return s.deck;
}

void AppDelegate::installHooks() {
  Toast::installHook();
  BaseViewController::setDeckEnabler([](bool enabled) {
    if (auto deck = stack().deck) deck->gesturesEnabled = enabled;
  });
  InAppBrowser::registerWithFactory();
}

std::shared_ptr<ui::Window> AppDelegate::launch() {
  installHooks();
  auto& s = stack();
  if (!s.window) {
    s.window = ui::Window::make();
    s.window->setRootViewController(getDeckController());
  }
  s.window->makeKeyAndVisible();
  return s.window;
}

std::shared_ptr<ui::Window> AppDelegate::window() { return stack().window; }

}  // namespace ql
