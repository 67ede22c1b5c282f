// The type-an-address test page against the peer: its layout, the address check, a visitor's
// plain opening, a logged-in user's ticket for trusted pages only, refusals, and no ticket in a
// log.
#include "web/TestBrowser.h"

#include <gtest/gtest.h>

#include "foundation/BrowserScreen.h"
#include "platform/device/Device.h"
#include "platform/http/HttpTransport.h"
#include "platform/ui/NavigationController.h"
#include "shell/MainControllerV2.h"
#include "store/LoginedUser.h"
#include "testing/LogCapture.h"
#include "testing/ScreenFixture.h"
#include "testpeer/DemoSchool.h"

namespace ql {
namespace {

// Each test starts with the main frame pushed on the peer's navigation stack and the device
// reporting system version 9.0; TearDown settles pending work before the base fixture tears down.
class TestBrowserTest : public test::PeerScreenFixture {
 protected:
  void SetUp() override {
    test::PeerScreenFixture::SetUp();
    platform::Device::current().systemVersion = "9.0";
    main = pushMainFrame();
    loop().poll();
  }
  void TearDown() override {
    settle();
    test::PeerScreenFixture::TearDown();
  }
  // The tickets the peer issues for this user start with T20001-, as the assertions below expect.
  void logIn() {
    auto u = std::make_shared<LoginedUser>();
    u->accountId = peer::kWangId;
    u->userId = "20001";
    u->ownerType = "3";
    u->autoLogin = "true";
    LoginedUser::setLoginedUser(u);
  }
  // Pushes without animation and advances the clock by one transition, so the page is on screen
  // and viewDidAppear has already focused the field.
  std::shared_ptr<TestBrowser> openPage() {
    auto page = std::make_shared<TestBrowser>();
    nav->push(page, false);
    advance(ui::kTransitionSeconds);
    return page;
  }
  // Types and taps "前往"; the browsers opened on top, in order.
  std::vector<std::shared_ptr<BrowserScreen>> go(const std::shared_ptr<TestBrowser>& page,
                                                 const std::string& text, int taps = 1) {
    page->urlField()->setText(text);
    // All taps go out before anything settles, so no reply of an earlier tap can arrive between
    // them.
    for (int i = 0; i < taps; ++i) page->goButton()->sendActions(ui::ControlEvent::TouchUpInside);
    settle();
    advance(ui::kTransitionSeconds);
    std::vector<std::shared_ptr<BrowserScreen>> out;
    const auto& stack = nav->viewControllers();
    // Collects only browsers above the page on the stack; if the page is not on the stack, find
    // returns end and the result is empty.
    for (auto it = std::find(stack.begin(), stack.end(), page); it != stack.end(); ++it) {
      if (auto b = std::dynamic_pointer_cast<BrowserScreen>(*it)) out.push_back(b);
    }
    return out;
  }
  std::shared_ptr<MainControllerV2> main;
};

TEST_F(TestBrowserTest, LayoutAndAddressCheck) {
  auto page = openPage();
  EXPECT_EQ(page->title(), "访问url地址");
  EXPECT_EQ(page->urlField()->frame(), (ui::Rect{12, 12, page->view()->bounds().width() - 24, 44}));
  EXPECT_EQ(page->urlField()->placeholder, "请输入网页地址");
  EXPECT_TRUE(page->urlField()->isFirstResponder());
  EXPECT_EQ(page->goButton()->currentTitle(), "前往");
  EXPECT_EQ(page->goButton()->frame().y(), 80);
  // Blank, whitespace-only, scheme-less and non-http inputs each push nothing, show the
  // bad-address toast and keep the text in the field.
  for (const char* bad : {"", "   ", "www.example.com", "ftp://a.b/c"}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(go(page, bad).empty());
    EXPECT_EQ(lastToastText(), "请输入正确的url地址");
    EXPECT_EQ(page->urlField()->text(), bad);
  }
  // A word before the scheme still passes the check (the address opens as typed).
  auto opened = go(page, "go https://x.example/a");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]->url, "go https://x.example/a");
  nav->popTo(main, false);
}

TEST_F(TestBrowserTest, VisitorsOpenAsTypedUsersGetATicketForTrustedPages) {
  test::LogCapture log;
  auto page = openPage();
  // The first visit is as a visitor: the portal address opens unchanged with the loading title and
  // no ticket request reaches the peer.
  const std::string portal = peer().portalUrl() + "/app/plain.htm";
  auto opened = go(page, portal);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]->url, portal);
  EXPECT_EQ(opened[0]->title(), "加载中...");
  EXPECT_EQ(http().requestCount("/qmr/api/createTicket.htm"), 0u);
  nav->popTo(page, false);

  logIn();
  opened = go(page, portal);
  ASSERT_EQ(opened.size(), 1u);
  const std::string first = opened[0]->url;
  // Logged in, the ticket is appended as a token parameter; rfind at position 0 checks only the
  // prefix because the rest of the ticket varies.
  EXPECT_EQ(first.rfind(portal + "?token=T20001-", 0), 0u) << first;
  nav->popTo(page, false);
  opened = go(page, portal + "?a=1");
  ASSERT_EQ(opened.size(), 1u);
  // An address that already has a query gets the token after an ampersand, and each request yields
  // a different ticket.
  EXPECT_EQ(opened[0]->url.rfind(portal + "?a=1&token=T20001-", 0), 0u);
  EXPECT_NE(opened[0]->url.substr(opened[0]->url.find("token=")),
            first.substr(first.find("token=")));
  nav->popTo(page, false);

  // Two quick taps open two browsers.
  EXPECT_EQ(go(page, portal, 2).size(), 2u);
  nav->popTo(page, false);

  // Another origin opens without a ticket request.
  http().clearLog();
  opened = go(page, "http://other.example.com/p.htm");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]->url, "http://other.example.com/p.htm");
  EXPECT_EQ(http().requestCount("/qmr/api/createTicket.htm"), 0u);
  nav->popTo(page, false);

  // Refused (result 0 or the text "1" passes, a failure does not).
  for (auto [reply, opens] : std::vector<std::pair<peer::Reply, bool>>{
           {peer::Reply::json(Json{{"result", "1"}, {"ticket", "Tx"}}), true},
           {peer::Reply::json(Json{{"result", 0}, {"ticket", "Tx"}}), false},
           {peer::Reply::failure("x"), false}}) {
    // Of the three queued replies only the text result "1" yields a ticket; the numeric 0 and the
    // transport failure both end in the no-ticket toast with nothing pushed.
    http().replyOnce("POST", "/qmr/api/createTicket.htm", reply);
    opened = go(page, portal);
    EXPECT_EQ(opened.size(), opens ? 1u : 0u);
    if (!opens) {
      EXPECT_EQ(lastToastText(), "获取token失败！");
    }
    nav->popTo(page, false);
  }
  // The log must hold the address line but no ticket.
  EXPECT_EQ(log.text().find("T20001-"), std::string::npos);
  EXPECT_NE(log.text().find("地址是："), std::string::npos);
}

}  // namespace
}  // namespace ql
