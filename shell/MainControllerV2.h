#pragma once
// The main tab frame: "首页", "学习", "活动", "我" (index 0 to 3) under a navigation bar with the
// brand title and, for visitors, a "登录" button. One instance per process, lying on the app's
// stack just above the welcome screen. While it observes (from its appearing until its login
// button is tapped or a kick arrives) it routes the shell's open-app notifications
// (MainControllerV2Routing.cpp) and logs the user out on a kick. Main loop only.
#include <memory>
#include <optional>
#include <string>

#include "foundation/BaseViewController.h"
#include "foundation/NavigationStyleUtil.h"
#include "platform/Json.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/TabBarController.h"

namespace ql {

class LoginedUser;

class MainControllerV2 : public ui::TabBarController,
                         public ui::TabBarControllerDelegate,
                         public MainFrame {
 public:
  static constexpr const char* kTabTitles[] = {"首页", "学习", "活动", "我"};
  static constexpr const char* kTabImages[] = {"icon_home", "icon_school-board", "icon_sign",
                                               "icon_user"};
  static constexpr const char* kBrandTitle = "青萝学";
  static constexpr double kSelectedInset = 6;

  static std::shared_ptr<MainControllerV2> sharedMainController();
  // Forgets the shared frame (a process restart in tests).
  static void resetShared();
  // A frame with its four tabs (the app uses the shared one).
  static std::shared_ptr<MainControllerV2> make();
  // The one way to show the login screen: back to the welcome screen, the frame, then a new login
  // screen, all without animation.
  static void showLoginScreen();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  std::string screenName() const override { return "MainControllerV2"; }

  // Re-reads the user and rebuilds the right button, the navigation bar and all four tabs.
  void setupMainController();
  void initNavigationBar();
  void initTabBarItems();
  static ui::TabBarItem getTabBarItem(const std::string& title, const std::string& image,
                                      const std::string& imageSel,
                                      const ui::TextAttributes& normalAttrs,
                                      const ui::TextAttributes& selectedAttrs, int tag);
  // 1: the home tab's button ("登录" for visitors, left alone for experience accounts); any
  // other kind: no button.
  void initRightButton(int kind);
  void tabBarDidSelectItem(ui::TabBarItem& item);
  void tabBarControllerDidSelect(ui::TabBarController&, ui::ViewController& vc) override;
  void selectTabBar(size_t index) override;
  // The visitors' "登录" button: stops observing, then pushes a new login screen, animated.
  void showLogin();

  void registerNotification();
  void removeNotification();
  bool observing() const { return openAppObserver_.active(); }
  void onReceiveUseByKickNotification();
  void onReceiveBecomActiveNotification() {}

  // Operations nothing in the app calls.
  void addressListBtnClick();
  void shareBtnClick(const ui::View::Ptr& sender);
  void initLeftView();
  void clickLeftBtn();

  // Routing of pushes and links (MainControllerV2Routing.cpp).
  void onReceiveOpenAppNotification(const platform::Notification& notification);
  void handlePushViewController(const Json& payload);
  bool openAppFromThirdPart(const Json& payload);
  void callCamera();
  bool redPacketOpen();
  void callWeixinMessage(const Json& payload, const std::shared_ptr<LoginedUser>& user);
  void callShareWindow(const Json& payload);
  void callRenRenShare();
  void browserHttpUrl(const std::shared_ptr<LoginedUser>& user, const std::string& urlStr,
                      const std::string& title);

  bool isLogined() const { return isLogined_; }
  std::shared_ptr<LoginedUser> user() const { return user_; }
  size_t currentIndex() const { return currentIndex_; }
  std::shared_ptr<NavigationItemWraper> navigationItemWraper() const { return wraper_; }
  // The title the navigation bar shows.
  const std::string& navigationTitle() const { return titleText_; }

  // Percent-decoding of link values: UTF-8, "+" kept; none for an invalid escape or invalid UTF-8.
  static std::optional<std::string> percentDecode(const std::string& text);

  static constexpr const char* kOpenAppNotification = "TavuOpenAppNotification";
  static constexpr const char* kKickNotification = "TAVUUserByKickNotification";
  static constexpr const char* kBecomeActiveNotification = "TAVUBecomeActiveNotification";
  static constexpr const char* kCameraNotification = "invoke_camera_in_browser";
  static constexpr const char* kConfirmSendText = "发送";
  static constexpr const char* kCancelSendText = "取消";

 private:
  void setTitleText(const std::string& title);
  void dressItems();
  void confirmGreeting(const std::string& text, const std::string& target,
                       const std::shared_ptr<LoginedUser>& user);
  std::shared_ptr<LoginedUser> user_;
  bool isLogined_ = false;
  size_t currentIndex_ = 0;
  std::string titleText_;
  std::shared_ptr<NavigationItemWraper> wraper_;
  platform::ObserverToken openAppObserver_, kickObserver_, becomeActiveObserver_;
};

}  // namespace ql
