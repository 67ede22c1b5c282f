#include "shell/MainControllerV2.h"

#include "account/LoginViewController.h"
#include "foundation/MainUIStyleMng.h"
#include "foundation/StyleUtil.h"
#include "platform/ui/NavigationController.h"
#include "store/LoginedUser.h"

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

void MainControllerV2::setupMainController() {
  auto user = LoginedUser::getLoginedUser();
  isLogined_ = user && user->isAutoLogin();
  buildRightButton();
  if (auto nav = navigationController()) {
    MainUIStyleMng::sharedInstance().setNavigationBarStyle(*nav->navigationBar());
  }
  const auto tabs = viewControllers();
  for (size_t i = 0; i < tabs.size() && i < std::size(kTabTitles); ++i) {
    tabs[i]->setTitle(kTabTitles[i]);
  }
}

void MainControllerV2::buildRightButton() {
  navigationItem().setRightBarButtonItem(nullptr);
  if (isLogined_) return;  // experience accounts and users get no "登录" button
  StyleUtil::addBarButton(
      self<MainControllerV2>(), "登录",
      [](ui::ViewController& vc) { static_cast<MainControllerV2&>(vc).showLogin(); },
      BarButtonPositionRight);
}

void MainControllerV2::showLogin() {
  if (auto nav = navigationController()) nav->push(std::make_shared<LoginViewController>(), true);
}

void MainControllerV2::selectTabBar(size_t index) {
  if (index >= viewControllers().size()) return;
  setSelectedIndex(index);
  navigationItem().title = kTabTitles[index];
  buildRightButton();
}

void MainControllerV2::viewWillAppear(bool animated) {
  ui::TabBarController::viewWillAppear(animated);
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

}  // namespace ql
