// The web registration page and the subscription stand-in, presented from the login screen.
#include "account/RegisterViewController.h"

#include "account/LoginScreenFixture.h"
#include "platform/services/Analytics.h"
#include "subscription/OpenWayViewController.h"
#include "testpeer/LoginFlowRoutes.h"

namespace ql {
namespace {

// openRegistration taps the login screen's register label, waits out the transition, and returns
// the presented controller's top screen. It returns null if nothing was presented or the top
// screen is another type.
class RegisterPageTest : public test::LoginScreenFixture {
 protected:
  // Taps "注册新用户" and lets the presentation end.
  std::shared_ptr<RegisterViewController> openRegistration(
      const std::shared_ptr<LoginViewController>& login) {
    EXPECT_TRUE(ui::driver::tap(L(login).zhuceLabel));
    advance(ui::kTransitionSeconds);
    auto modal = presentedNav();
    if (!modal) return nullptr;
    return std::dynamic_pointer_cast<RegisterViewController>(modal->topViewController());
  }
};

// The bar's own left button (the bar stand-in draws no title views): its touch-up action.
void tapLeft(const std::shared_ptr<NavigationItemWraper>& wraper) {
  ASSERT_TRUE(wraper && wraper->leftBtn);
  wraper->leftBtn->sendActions(ui::ControlEvent::TouchUpInside);
}

using Events = std::vector<platform::Analytics::PageEvent>;

TEST_F(RegisterPageTest, PresentedWithThePageAndWalksBackThenCloses) {
  auto login = open();
  auto page = openRegistration(login);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->navigationItemWraper()->titleLabel->text, "注册新用户");
  EXPECT_FALSE(page->navigationController()->isNavigationBarHidden());
  auto web = page->webView();
  // The page loads from the portal address with a 60-second timeout.
  EXPECT_EQ(web->currentURL(), peer().portalUrl() + "/openRegister/index.htm");
  EXPECT_EQ(web->lastTimeout(), 60);
  EXPECT_EQ(web->frame(), (ui::Rect{0, 0, 375, 603}));
  // The progress bar follows the load.
  EXPECT_EQ(page->progressView()->progress(), 0.1);
  web->finishLoad();
  EXPECT_EQ(page->progressView()->progress(), 1);
  EXPECT_TRUE(page->progressView()->lastSetAnimated());

  // After one link, the first left tap goes back and the screen stays presented. The second tap,
  // with no history left, dismisses it and returns to login, with one begin and one end page
  // event.
  web->loadRequest(peer().appServerUrl() + peer::kRegisterStep2Path);  // the user follows the link
  tapLeft(page->navigationItemWraper());
  EXPECT_EQ(web->currentURL(), peer().portalUrl() + "/openRegister/index.htm");
  EXPECT_TRUE(presentedNav());
  tapLeft(page->navigationItemWraper());
  advance(ui::kTransitionSeconds);
  EXPECT_FALSE(presentedNav());
  EXPECT_EQ(nav->topViewController(), login);
  EXPECT_EQ(test::pageEventsBesidesHome(), (Events{{true, "注册新用户"}, {false, "注册新用户"}}));
}

TEST_F(RegisterPageTest, TheFinishNotificationClosesItOnceAndNeverReachesAReleasedScreen) {
  auto login = open();
  auto page = openRegistration(login);
  ASSERT_TRUE(page);
  // Appearing again registers once.
  page->viewWillAppear(false);
  EXPECT_TRUE(page->isObserving());
  page->webView()->loadRequest(peer().appServerUrl() + peer::kRegisterStep2Path);
  platform::NotificationCenter::defaultCenter().post(RegisterViewController::kFinishNotification,
                                                     {}, Json::object());
  advance(ui::kTransitionSeconds);
  EXPECT_FALSE(presentedNav());
  EXPECT_FALSE(page->isObserving());
  EXPECT_EQ(nav->topViewController(), login);

  // Once released, the screen is gone, and a later post must neither reach it nor change the
  // navigation stack.
  std::weak_ptr<RegisterViewController> weak = page;
  page.reset();
  EXPECT_TRUE(weak.expired());
  // Posting again reaches nothing and presents or dismisses nothing.
  platform::NotificationCenter::defaultCenter().post(RegisterViewController::kFinishNotification,
                                                     {}, Json::object());
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(nav->topViewController(), login);
}

// The subscription link presents OpenWayViewController, titled "开通青萝学", in its own navigation
// controller, and its left button closes it back to login.
TEST_F(RegisterPageTest, TheSubscriptionLinkPresentsItsScreen) {
  auto login = open();
  ASSERT_TRUE(ui::driver::tap(L(login).openLabel));
  advance(ui::kTransitionSeconds);
  auto modal = presentedNav();
  ASSERT_TRUE(modal);
  auto open = std::dynamic_pointer_cast<OpenWayViewController>(modal->topViewController());
  ASSERT_TRUE(open);
  EXPECT_EQ(open->title(), "开通青萝学");
  tapLeft(open->navigationItemWraper());
  advance(ui::kTransitionSeconds);
  EXPECT_FALSE(presentedNav());
  EXPECT_EQ(nav->topViewController(), login);
}

}  // namespace
}  // namespace ql
