/*
 * Tests the campus page against the peer with page fetching on. It covers the first index load
 * with its layout and bar, that every link is allowed and logged with its token masked, and that a
 * server error ends in the toast with the bar stopped.
 */
#include "portal/IntroViewController.h"

#include <gtest/gtest.h>

#include "foundation/AppColor.h"
#include "platform/config/Config.h"
#include "testing/LogCapture.h"
#include "testing/ScreenFixture.h"
#include "testpeer/CampusRoutes.h"

namespace ql {
namespace {

class IntroViewControllerTest : public test::PeerScreenFixture {
 protected:
  void SetUp() override {
    PeerScreenFixture::SetUp();
    // Switched on so the web view requests pages from the peer and reports how each load ends.
    ui::WebView::setFetchesPages(true);
  }
  void TearDown() override {
    settle();
    // Reset only after settling, so loads still in flight finish first.
    ui::WebView::resetScripts();
    PeerScreenFixture::TearDown();
  }
  std::string portal() const {
    return platform::Config::shared().string(platform::Config::kPortal);
  }
};

TEST_F(IntroViewControllerTest, LoadsTheColumnIndexWithTheBarRunning) {
  auto page = openOnStack(std::make_shared<IntroViewController>());
  const auto screen = ui::Screen::bounds();
  EXPECT_EQ(page->title(), "校园");
  // 113 is the 64 + 49 that the page leaves out of the screen height.
  EXPECT_EQ(page->webView->frame(), (ui::Rect{0, 0, screen.width(), screen.height() - 113}));
  EXPECT_EQ(page->progressBar->frame(), (ui::Rect{0, 64, screen.width(), 2}));
  EXPECT_EQ(page->progressBar->tint, AppColor::sharedAppColor().colorWithString("#1AB0F5"));
  EXPECT_TRUE(page->progressBar->running);

  ASSERT_TRUE(waitForRequests(peer::kCampusIndexPage, 1));
  EXPECT_EQ(http().lastRequest(peer::kCampusIndexPage)->rawQuery, "platformType=5");
  ASSERT_TRUE(runUntil([&] { return !page->progressBar->running; }));
  EXPECT_EQ(page->webView->currentURL(), portal() + "/column/index4App.htm?platformType=5");
  EXPECT_TRUE(toasts().empty());
}

TEST_F(IntroViewControllerTest, EveryLinkIsAllowedAndLoggedWithoutItsTicket) {
  auto page = openOnStack(std::make_shared<IntroViewController>());
  ASSERT_TRUE(runUntil([&] { return !page->progressBar->running; }));
  test::LogCapture log;
  const std::string link = portal() + "/column/index4App.htm?token=T-SECRET-9&platformType=5";
  EXPECT_TRUE(page->webView->navigate(link));
  // A link to a foreign host is also allowed and logged whole.
  EXPECT_TRUE(page->webView->navigate("http://elsewhere.example.com/a.htm"));
  EXPECT_TRUE(page->progressBar->running);
  ASSERT_TRUE(settle());
  log.stop();
  EXPECT_NE(
      log.text().find("url is:" + portal() + "/column/index4App.htm?token=***&platformType=5"),
      std::string::npos)
      << log.text();
  EXPECT_NE(log.text().find("url is:http://elsewhere.example.com/a.htm"), std::string::npos);
  // The token's value must appear nowhere in the log, not only in the "url is:" line.
  EXPECT_EQ(log.text().find("T-SECRET-9"), std::string::npos);
}

TEST_F(IntroViewControllerTest, AFailedLoadShowsTheToastAndStopsTheBar) {
  // The index page answers 500, so the very first load fails.
  http().setFault("GET", peer::kCampusIndexPage, {peer::Fault::Kind::Status500});
  test::LogCapture log;
  auto page = openOnStack(std::make_shared<IntroViewController>());
  ASSERT_TRUE(page->progressBar->running);
  ASSERT_TRUE(runUntil([&] { return !page->progressBar->running; }));
  EXPECT_EQ(lastToastText(), "网络有点小小故障，请重试一下");
  // Besides the text, the test fixes the toast's offset of 150 and its duration of 1.5 seconds.
  EXPECT_EQ(toasts().back().yOffset, 150);
  EXPECT_DOUBLE_EQ(lastToastSeconds(), 1.5);
  EXPECT_FALSE(page->progressBar->running);
  log.stop();
  EXPECT_NE(log.text().find("[INFO] @加载失败！！！"), std::string::npos) << log.text();
}

}  // namespace
}  // namespace ql
