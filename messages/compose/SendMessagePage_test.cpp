/*
 * Drives a SendMessagePage through a test web view while capturing the log. The page opens on a
 * stack with a secret token in its URL; the first load must show the overlay with its text, and
 * finishing that load must hide it. Each link in the table is then followed. The test checks
 * whether the link loads, that the current URL stays put for bridge links, and which INFO lines
 * appear after the link was followed. Finally the still-pending ordinary load is failed, and the
 * log is searched for the error and for the token.
 */
#include "messages/compose/SendMessagePage.h"

#include "foundation/Toast.h"
#include "testing/LogCapture.h"
#include "testing/ScreenFixture.h"
#include "testpeer/HttpServer.h"

namespace ql {
namespace {

class SendMessagePageTest : public test::PeerScreenFixture {};

TEST_F(SendMessagePageTest, BridgeLinksAreLoggedNeverLoadedAndOtherLinksLoad) {
  test::LogCapture log;
  auto page = std::make_shared<SendMessagePage>();
  page->url = http().baseUrl() + "/page.html?token=T0PSECRET";
  page->setTitle("发消息");
  openOnStack(page);
  ui::View::runPendingPasses();
  auto web = page->webView();
  ASSERT_EQ(web->loads().size(), 1u);
  EXPECT_EQ(page->title(), "发消息");
  ASSERT_TRUE(LoadingView::current());
  EXPECT_EQ(LoadingView::current()->labelText, "我在努力加载中...");
  web->finishLoad();
  EXPECT_FALSE(LoadingView::current());

  struct Case {
    std::string link;
    bool loads;
    const char* logged;  // the command's line, if any
  } cases[] = {{"qingluo://gotoFrame", false, "弹出主界面"},
               {"qingluo://gotoFrame?tab=0", false, "tab:0"},
               {"qingluo://gotoFrame?tab=3&x=1", false, "tab:3"},
               {"qingluo://gotoFrame?tab=5", false, nullptr},
               {"qingluo://gotoFrame?tab", false, nullptr},
               {"qingluo://closePage?tab=3", false, nullptr},
               {http().baseUrl() + "/other.html", true, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const size_t before = log.lines().size();
    const std::string current = web->currentURL();
    // navigate reports whether the delegate let the load start; bridge links give false.
    EXPECT_EQ(web->navigate(c.link), c.loads);
    EXPECT_EQ(web->currentURL(), c.loads ? c.link : current);
    std::string commands;
    const auto lines = log.lines();
    // Only lines written after this link was followed and tagged "[INFO]" count, so the page's own
    // navigation and error lines cannot match.
    for (size_t i = before; i < lines.size(); ++i)
      if (lines[i].find("[INFO]") != std::string::npos) commands += lines[i];
    if (c.logged) {
      EXPECT_NE(commands.find(std::string("runCommand[")), std::string::npos) << commands;
    }
    if (c.logged) {
      EXPECT_NE(commands.find(c.logged), std::string::npos) << commands;
    }
    if (!c.logged) {
      EXPECT_EQ(commands.find("runCommand["), std::string::npos) << commands;
    }
  }
  // The ordinary link shows the overlay until it fails; the failure is logged.
  ASSERT_TRUE(LoadingView::current());
  web->failLoad("timed out");
  EXPECT_FALSE(LoadingView::current());
  EXPECT_NE(log.text().find("page failed: timed out"), std::string::npos);
  // The one-time ticket never reaches the log.
  EXPECT_EQ(log.text().find("T0PSECRET"), std::string::npos);
}

}  // namespace
}  // namespace ql
