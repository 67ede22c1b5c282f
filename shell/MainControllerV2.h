#pragma once
// The main tab frame: "首页", "学习", "活动", "我" (index 0 to 3). It lies on the app's navigation
// stack; selecting a tab also sets the navigation bar's title, and the bar shows again each time
// the frame comes on screen. The tabs' own screens come with their subsystems.
#include <memory>

#include "foundation/BaseViewController.h"
#include "platform/ui/TabBarController.h"

namespace ql {

class MainControllerV2 : public ui::TabBarController, public MainFrame {
 public:
  static constexpr const char* kTabTitles[] = {"首页", "学习", "活动", "我"};
  static std::shared_ptr<MainControllerV2> sharedMainController();
  // A frame with its four tabs (the app uses the shared one).
  static std::shared_ptr<MainControllerV2> make();

  // Rebuilds the frame for the current record: counts the user as logged in when a record
  // exists and its `autoLogin` is "true", and rebuilds the right navigation button ("登录" for
  // visitors, none for experience accounts), the navigation bar and the tab items.
  void setupMainController();
  bool isLogined() const { return isLogined_; }
  // The visitors' "登录" button: pushes a plain new login screen.
  void showLogin();
  void selectTabBar(size_t index) override;
  void viewWillAppear(bool animated) override;
  std::string screenName() const override { return "MainControllerV2"; }

 private:
  void buildTabs();
  void buildRightButton();
  bool isLogined_ = false;
};

}  // namespace ql
