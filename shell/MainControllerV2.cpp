/*
 * Runs the app's main tab frame as one shared instance made on first use. When its view loads, it
 * reads the logged-in record and builds the navigation bar and four tabs. It also adds a login
 * button for a user who is neither an experience account nor auto-logged in. A tab tap or
 * selectTabBar updates currentIndex_, the title and the right button, then restyles the items so
 * that only the selected one loses its title and has a shifted image. Notification observers are
 * registered each time the frame will appear and dropped before a login screen is pushed. A kick
 * logs the record out and shows the frame with a login screen over it.
 */
#include "shell/MainControllerV2.h"

#include "account/IndividualViewController.h"
#include "account/LoginViewController.h"
#include "contacts/ContactViewController.h"
#include "foundation/AppColor.h"
#include "foundation/CompatibilityUtil.h"
#include "foundation/MainUIStyleMng.h"
#include "foundation/StyleUtil.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/ui/Idiom.h"
#include "platform/ui/NavigationController.h"
#include "portal/Activity1424ViewController.h"
#include "portal/SchoolViewControllerV2.h"
#include "shell/AppDelegate.h"
#include "shell/DeckContainer.h"
#include "store/AppHooks.h"
#include "store/LoginedUser.h"
#include "web/ShareUtils.h"
#include "web/StudyViewController.h"

namespace ql {
namespace {

// Gives a 10-point system font in the given colour, used for the normal and the selected tab
// titles.
ui::TextAttributes tabAttributes(const char* color) {
  return {ui::Font::system(10), AppColor::sharedAppColor().colorWithString(color)};
}

// The record's logout pattern (secrets emptied in the record and the keychain), the record file
// removed and written again.
void logoutRecord() {
  LoginedUser::logout();
  // When no record remains after logout, the file is neither removed nor written.
  if (auto user = LoginedUser::getLoginedUser()) {
    LoginedUser::removeLoginedUserFromFile();
    LoginedUser::saveLoginedUserToFile(*user);
  }
}

void dress(ui::TabBarItem& item, bool selected, size_t index) {
  // A selected item loses its title, and its image moves by kSelectedInset at the top and the
  // opposite amount at the bottom. An unselected item gets its title back with zero insets.
  item.title = selected ? "" : MainControllerV2::kTabTitles[index];
  item.imageInsets = selected ? ui::EdgeInsets{MainControllerV2::kSelectedInset, 0,
                                               -MainControllerV2::kSelectedInset, 0}
                              : ui::EdgeInsets{};
}

std::shared_ptr<MainControllerV2>& sharedFrame() {
  // The pointer is never destroyed, so it stays usable at any point during program exit.
  static auto* instance = new std::shared_ptr<MainControllerV2>();
  return *instance;
}

}  // namespace

std::shared_ptr<MainControllerV2> MainControllerV2::sharedMainController() {
  auto& frame = sharedFrame();
  // A new frame is made on the first request and again after resetShared.
  if (!frame) frame = make();
  return frame;
}

void MainControllerV2::resetShared() { sharedFrame().reset(); }

std::shared_ptr<MainControllerV2> MainControllerV2::make() {
  // The tabs are built when the view loads (`setupMainController`).
  auto frame = std::make_shared<MainControllerV2>();
  // The frame is its own tab-bar delegate, so taps reach tabBarControllerDidSelect.
  frame->setDelegate(frame);
  return frame;
}

void MainControllerV2::showLoginScreen() {
  auto nav = AppDelegate::getNavController();
  // After this the stack holds the root, the frame and at most one login screen.
  nav->popToRoot(false);
  nav->push(sharedMainController(), false);
  // The personal tab, when it is the one shown, puts its own login screen up as the frame
  // appears without a user: one login screen is enough.
  if (std::dynamic_pointer_cast<LoginViewController>(nav->topViewController())) return;
  nav->push(std::make_shared<LoginViewController>(), false);
}

void MainControllerV2::viewDidLoad() {
  ui::TabBarController::viewDidLoad();
  setupMainController();
}

void MainControllerV2::setupMainController() {
  AppColor::sharedAppColor();
  user_ = LoginedUser::getLoginedUser();
  // Only a record marked for auto-login counts as logged in. isLogined_ decides the login button
  // and whether clickLeftBtn acts, and it is read only when the view loads.
  isLogined_ = user_ && user_->isAutoLogin();
  initRightButton(1);
  initNavigationBar();
  initTabBarItems();
}

void MainControllerV2::initNavigationBar() {
  // Type 0 hides the back item the frame would show above the welcome screen.
  wraper_ = NavigationStyleUtil::m_InitNavigationItem(navigationItem(), NavigationItemTypePlain);
  navigationItem().titleView = wraper_->navigationItemView;
  setTitleText(kBrandTitle);
  // Before the frame is in a navigation controller the bar's style is left alone.
  if (auto nav = navigationController()) {
    MainUIStyleMng::sharedInstance().setNavigationBarStyle(*nav->navigationBar());
  }
}

void MainControllerV2::initTabBarItems() {
  std::vector<ui::ViewController::Ptr> tabs{
      std::make_shared<SchoolViewControllerV2>(), std::make_shared<StudyViewController>(),
      std::make_shared<Activity1424ViewController>(), std::make_shared<IndividualViewController>()};
  const auto normal = tabAttributes("#929292");
  const auto selected = tabAttributes("#1DAAF2");
  // Each tab uses its image name for the normal state and the same name plus "_sel" for the
  // selected state.
  for (size_t i = 0; i < tabs.size(); ++i) {
    const std::string image = kTabImages[i];
    tabs[i]->setTitle(kTabTitles[i]);
    tabs[i]->tabBarItem() =
        getTabBarItem(kTabTitles[i], image, image + "_sel", normal, selected, static_cast<int>(i));
  }
  setViewControllers(tabs);
  MainUIStyleMng::sharedInstance().setTabBarStyle(*tabBar());
  // The first tab is already in its selected dress from getTabBarItem, which dressed tag 0.
  setSelectedIndex(0);
  currentIndex_ = 0;
}

ui::TabBarItem MainControllerV2::getTabBarItem(const std::string& title, const std::string& image,
                                               const std::string& imageSel,
                                               const ui::TextAttributes& normalAttrs,
                                               const ui::TextAttributes& selectedAttrs, int tag) {
  ui::TabBarItem item;
  item.title = title;
  item.tag = tag;
  const auto& device = platform::Device::current();
  const double version = device.systemVersionNumber();
  // Only on iPad with a 7.x system is the title raised 4 points.
  if (ui::currentIdiom() == ui::UserInterfaceIdiom::Pad && version >= 7.0 && version < 8.0) {
    item.titleOffset = {0, -4};
  }
  if (tag == 0) dress(item, true, 0);
  item.titleAttributes[ui::ControlState::Normal] = normalAttrs;
  item.titleAttributes[ui::ControlState::Selected] = selectedAttrs;
  CompatibilityUtil::setTabBarItem(item, image, imageSel);
  return item;
}

void MainControllerV2::initRightButton(int kind) {
  // Kind 1 belongs to the home tab: a user who is not auto-logged in gets the login button. Kind 1
  // with an auto-logged-in user, and every other kind, clears the right button. An experience
  // account returns before any change, so its current button stays.
  if (kind == 1) {
    auto current = LoginedUser::getLoginedUser();
    // The field itself: the flag's own test would show a toast.
    if (current && current->isExpUser.value_or("") == "true") return;
    if (!isLogined_) {
      auto button = ui::Button::make({0, 0, 52, 30});
      button->setTitle("登录", ui::ControlState::Normal);
      button->setTitle("登录", ui::ControlState::Highlighted);
      button->titleLabel().font = ui::Font::system(16);
      // Captured weakly, so the button does not keep the frame alive.
      std::weak_ptr<MainControllerV2> weak = self<MainControllerV2>();
      button->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->showLogin();
      });
      auto item = ui::BarButtonItem::withCustomView(button);
      item->title = "登录";  // what the bar reads out for its custom view
      navigationItem().setRightBarButtonItem(item);
      return;
    }
  }
  navigationItem().setRightBarButtonItem(nullptr);
}

void MainControllerV2::setTitleText(const std::string& title) {
  titleText_ = title;
  navigationItem().title = title;
  // Before initNavigationBar has made the wrapper, only the navigation item's title changes.
  if (wraper_) wraper_->titleLabel->setText(title);
}

void MainControllerV2::tabBarControllerDidSelect(ui::TabBarController&, ui::ViewController& vc) {
  tabBarDidSelectItem(vc.tabBarItem());
}

void MainControllerV2::tabBarDidSelectItem(ui::TabBarItem& item) {
  // The item's tag is its tab index, set in initTabBarItems.
  currentIndex_ = static_cast<size_t>(item.tag);
  // With an out-of-range tag only currentIndex_ has changed.
  if (currentIndex_ >= std::size(kTabTitles)) return;
  dress(item, true, currentIndex_);
  if (currentIndex_ == 0) {
    // The home page sets the title itself each time it is shown.
    initRightButton(1);
  } else {
    setTitleText(kTabTitles[currentIndex_]);
    initRightButton(2);
  }
  const auto& tabs = viewControllers();
  for (size_t i = 0; i < tabs.size(); ++i) {
    // Items are compared by address, so every item other than the tapped one gets its unselected
    // dress.
    if (&tabs[i]->tabBarItem() != &item) dress(tabs[i]->tabBarItem(), false, i);
  }
}

void MainControllerV2::selectTabBar(size_t index) {
  // An index with no tab is ignored.
  if (index >= viewControllers().size()) return;
  currentIndex_ = index;
  setSelectedIndex(index);
  if (index == 0) {
    initRightButton(1);
  } else {
    setTitleText(kTabTitles[index]);
    initRightButton(2);
  }
  // Unlike a tap, this dresses every item by currentIndex_.
  dressItems();
}

void MainControllerV2::dressItems() {
  const auto& tabs = viewControllers();
  for (size_t i = 0; i < tabs.size(); ++i) dress(tabs[i]->tabBarItem(), i == currentIndex_, i);
}

void MainControllerV2::viewWillAppear(bool animated) {
  ui::TabBarController::viewWillAppear(animated);
  registerNotification();
  // The bar is shown again, without animation, each time the frame will appear.
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void MainControllerV2::registerNotification() {
  // Earlier observers are dropped first, so appearing again does not register them twice.
  removeNotification();
  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<MainControllerV2> weak = self<MainControllerV2>();
  // Captured weakly, so a notification that arrives after the frame is gone does nothing.
  openAppObserver_ = center.addObserver(kOpenAppNotification, [weak](const auto& n) {
    if (auto self = weak.lock()) self->onReceiveOpenAppNotification(n);
  });
  kickObserver_ = center.addObserver(kKickNotification, [weak](const auto&) {
    if (auto self = weak.lock()) self->onReceiveUseByKickNotification();
  });
  becomeActiveObserver_ = center.addObserver(kBecomeActiveNotification, [weak](const auto&) {
    if (auto self = weak.lock()) self->onReceiveBecomActiveNotification();
  });
}

void MainControllerV2::removeNotification() {
  openAppObserver_.reset();
  kickObserver_.reset();
  becomeActiveObserver_.reset();
}

void MainControllerV2::showLogin() {
  // Observers are dropped before the login screen goes up. viewWillAppear registers them again
  // when the frame shows.
  removeNotification();
  if (auto nav = navigationController()) nav->push(std::make_shared<LoginViewController>(), true);
}

void MainControllerV2::onReceiveUseByKickNotification() {
  // The record is logged out and its file rewritten before the screens change.
  logoutRecord();
  showLoginScreen();
  // Last: pushing the frame above re-registered them.
  removeNotification();
}

void MainControllerV2::addressListBtnClick() {
  if (auto nav = navigationController()) nav->push(std::make_shared<ContactViewController>(), true);
}

void MainControllerV2::shareBtnClick(const ui::View::Ptr& sender) {
  ShareUtils::shareShareUtils().initShareActionSheet(sender);
}

void MainControllerV2::initLeftView() {
  // The deck never gets a left screen in this app.
  auto deck = AppDelegate::getDeckController();
  if (!deck->left()) QL_LOGD("no side menu installed");
}

void MainControllerV2::clickLeftBtn() {
  // Does nothing unless the user was auto-logged in when the view loaded.
  if (!isLogined_) return;
  auto current = LoginedUser::getLoginedUser();
  // For such a user the button logs out instead of opening the menu. It unbinds push while the
  // record is still logged in, then logs out and rewrites the record, shows the login screen and
  // disconnects, in that order.
  if (current && current->isZkUserBOOL()) {
    AppHooks::shared().unBindPushInfo();
    logoutRecord();
    showLoginScreen();
    AppHooks::shared().disConnect();
    return;
  }
  // Every other logged-in user toggles the deck's left view.
  AppDelegate::getDeckController()->toggleLeftView();
}

}  // namespace ql
