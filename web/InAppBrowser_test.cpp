/*
 * Tests for the shared in-app browser. Each test starts with the main frame pushed. One test
 * checks that the factory picks the screen and web-view kind by system version, and that the
 * optional title, partner ids and return screen are set only when given. Another checks back and
 * close with and without a return screen, using pushBrowserController to open pages and letting
 * transitions finish.
 */
#include "web/InAppBrowser.h"

#include <gtest/gtest.h>

#include "foundation/TavuAppUtils.h"
#include "platform/device/Device.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "testing/ScreenFixture.h"
#include "web/BrowserController.h"
#include "web/BrowserControllerV2.h"

namespace ql {
namespace {

class InAppBrowserTest : public test::ScreenFixture {
 protected:
  // Every test starts with the main frame on the stack, which is where "home" leads.
  void SetUp() override {
    test::ScreenFixture::SetUp();
    main = pushMainFrame();
  }
  std::shared_ptr<InAppBrowser> top() {
    return std::dynamic_pointer_cast<InAppBrowser>(nav->topViewController());
  }
  std::shared_ptr<MainControllerV2> main;
};

TEST_F(InAppBrowserTest, FactoryPicksTheScreenAndSetsWhatItWasGiven) {
  const std::string url = "http://portal.example/page.htm?a=%E4%B8%AD&token=T0p";
  struct Case {
    std::string version;
    bool modern;
    bool full;
  };
  // 8.4 gets the older screen; 9.0 and 10.3.1 get the modern one. The full form also sets the
  // title, cpId, appPage and return screen.
  for (Case c : {Case{"8.4", false, false}, Case{"8.4", false, true}, Case{"9.0", true, false},
                 Case{"10.3.1", true, true}}) {
    SCOPED_TRACE(c.version + (c.full ? " full" : ""));
    platform::Device::current().systemVersion = c.version;
    auto back = std::make_shared<BaseViewController>();
    nav->push(back, false);
    if (c.full)
      TavuAppUtils::pushBrowserController(nav, url, "活动", "cp7", "rmhd", back);
    else
      TavuAppUtils::pushBrowserController(nav, url);
    auto b = top();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->screenName(), c.modern ? "BrowserControllerV2" : "BrowserController");
    EXPECT_EQ(b->url, url);
    EXPECT_EQ(b->cpId, c.full ? std::optional<std::string>("cp7") : std::nullopt);
    EXPECT_EQ(b->appPage, c.full ? std::optional<std::string>("rmhd") : std::nullopt);
    EXPECT_EQ(b->title(), c.full ? "活动" : "");
    EXPECT_EQ(b->backController.lock(), c.full ? back : nullptr);
    advance(ui::kTransitionSeconds);
    ASSERT_TRUE(b->webView());
    // The address is loaded once, byte for byte, encoded query included.
    EXPECT_EQ(b->webView()->loads(), (std::vector<std::string>{url}));  // unchanged
    EXPECT_EQ(b->webView()->kind(),
              c.modern ? ui::WebView::Kind::Modern : ui::WebView::Kind::Older);
    // Back to the main frame before the next case.
    nav->popTo(main, false);
  }
}

TEST_F(InAppBrowserTest, BackAndCloseInTheirThreeCases) {
  // With a return screen: both go back to it.
  auto back = std::make_shared<BaseViewController>();
  nav->push(back, false);
  nav->push(std::make_shared<BaseViewController>(), false);
  TavuAppUtils::pushBrowserController(nav, "http://a/1", std::nullopt, std::nullopt, std::nullopt,
                                      back);
  advance(ui::kTransitionSeconds);
  top()->webView()->loadRequest("http://a/2");
  // Even with page history and another screen in between, back goes straight to the return screen.
  top()->backAction();
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(nav->topViewController(), back);

  // Without one: back walks the page history, then goes home; close goes home at once.
  main->selectTabBar(1);
  TavuAppUtils::pushBrowserController(nav, "http://a/1");
  advance(ui::kTransitionSeconds);
  auto browser = top();
  browser->webView()->loadRequest("http://a/2");
  auto items = browser->navigationItem().leftItems;
  ASSERT_EQ(items.size(), 2u);
  auto backButton = std::dynamic_pointer_cast<ui::Button>(items[0]->customView);
  ASSERT_TRUE(backButton);
  // Tapping the bar button steps back through the page history, from /2 to /1, and stays on the
  // browser.
  ui::driver::press(backButton);
  ui::driver::release(backButton, true);
  EXPECT_EQ(browser->webView()->currentURL(), "http://a/1");
  EXPECT_EQ(nav->topViewController(), browser);
  // With the history used up, back goes home.
  browser->backAction();
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(nav->topViewController(), main);
  EXPECT_EQ(main->selectedIndex(), 1u);  // the tab is kept

  TavuAppUtils::pushBrowserController(nav, "http://a/1");
  advance(ui::kTransitionSeconds);
  top()->webView()->loadRequest("http://a/2");
  // Close goes home at once, even with page history left.
  top()->closeAction();
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(nav->topViewController(), main);
}

}  // namespace
}  // namespace ql
