#include "shell/MainControllerV2.h"

#include "platform/ui/NavigationController.h"

namespace ql {

std::shared_ptr<MainControllerV2> MainControllerV2::sharedMainController() {
  static auto* instance = new std::shared_ptr<MainControllerV2>(make());
  return *instance;
}

std::shared_ptr<MainControllerV2> MainControllerV2::make() {
  auto frame = std::make_shared<MainControllerV2>();
  frame->buildTabs();
  return frame;
}

void MainControllerV2::buildTabs() {
  std::vector<ui::ViewController::Ptr> tabs;
  for (const char* title : kTabTitles) {
    auto tab = std::make_shared<BaseViewController>();
    tab->setTitle(title);
    tabs.push_back(tab);
  }
  setViewControllers(tabs);
  setTitle(kTabTitles[0]);
}

void MainControllerV2::selectTabBar(size_t index) {
  if (index >= viewControllers().size()) return;
  setSelectedIndex(index);
  navigationItem().title = kTabTitles[index];
  navigationItem().setRightBarButtonItem(nullptr);
}

void MainControllerV2::viewWillAppear(bool animated) {
  ui::TabBarController::viewWillAppear(animated);
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

}  // namespace ql
