// The home page's ways into web pages, on the app's stack against the local peer: the portal
// ticket, opening a column, the banner carousel and its taps, and the daily alert picture.
#include "portal/HomePagesFixture.h"

namespace ql {
namespace {

using test::alertItem;
using test::bannerItem;
using test::HomePagesTest;
using test::kTicketRoute;
using test::storeColumns;

// --- the ticket ----------------------------------------------------------------------------

TEST_F(HomePagesTest, SignedTicketRequestAndTheTwoSuccessTests) {
  // The ticket is asked for directly here, not through a page.
  auto user = logInAs("13800000000");
  std::optional<std::string> got;
  int calls = 0;
  PortalTicket::requestTicket(*user, [&](std::optional<std::string> t) {
    got = t;
    ++calls;
  });
  // The loop is pumped until the callback has run at least once.
  ASSERT_TRUE(runUntil([&] { return calls > 0; }));
  auto asked = ticketRequests();
  ASSERT_EQ(asked.size(), 1u);
  std::vector<std::string> names;
  // Names are taken in form order, so the check below pins both the set of fields and their order.
  for (const auto& [k, v] : asked[0].form) names.push_back(k);
  EXPECT_EQ(names, (std::vector<std::string>{"accountId", "userId", "securyKey"}));
  // The local peer checked the request's signature and accepted it.
  EXPECT_EQ(asked[0].signature, peer::SignatureOutcome::Accepted);
  EXPECT_EQ(got, "T20001-1");

  // Every reply is judged under both result tests. Text mode accepts 1, 1.0 and "1"; number mode
  // rejects "1". Both modes reject a zero result, a missing result, no JSON, no ticket and a
  // failed transport.
  struct Case {
    const char* name;
    bool ok;
    std::optional<Json> reply;
    bool text, number;
  };
  const Json t = "tk";
  const std::vector<Case> cases = {
      {"number 1", true, Json{{"result", 1}, {"ticket", t}}, true, true},
      {"number 1.0", true, Json{{"result", 1.0}, {"ticket", t}}, true, true},
      {"text 1", true, Json{{"result", "1"}, {"ticket", t}}, true, false},
      {"zero", true, Json{{"result", 0}, {"ticket", t}, {"message", "no"}}, false, false},
      {"missing", true, Json{{"ticket", t}}, false, false},
      {"not JSON", true, std::nullopt, false, false},
      {"no ticket", true, Json{{"result", 1}}, false, false},
      {"transport failure", false, Json{{"result", 1}, {"ticket", t}}, false, false},
  };
  // ticketOf only inspects the given reply; no request is sent.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PortalTicket::ticketOf(c.ok, c.reply, PortalTicket::ResultTest::Text).has_value(),
              c.text);
    EXPECT_EQ(PortalTicket::ticketOf(c.ok, c.reply, PortalTicket::ResultTest::Number).has_value(),
              c.number);
  }
}

TEST_F(HomePagesTest, AppendingEscapingAndTrustedOrigins) {
  // withTicket picks "?" or "&" by whether the link already has a query, and percent-encodes the
  // ticket, so a space becomes %20.
  EXPECT_EQ(PortalTicket::withTicket("http://a/p", "x y"), "http://a/p?token=x%20y");
  EXPECT_EQ(PortalTicket::withTicket("http://a/p?q=1", "t"), "http://a/p?q=1&token=t");
  // escapeAddress encodes non-ASCII text and spaces, leaves an existing %XX escape as it is, and
  // turns a lone "%" into %25.
  EXPECT_EQ(StringUtils::escapeAddress("http://a/阅 读?x=%E9%98%85&y=100%"),
            "http://a/%E9%98%85%20%E8%AF%BB?x=%E9%98%85&y=100%25");
  const std::string app = platform::Config::shared().string(platform::Config::kAppServer);
  struct Case {
    std::string link;
    bool trusted;
  };
  const auto port = app.substr(app.rfind(':') + 1);
  // Links on the portal and on the app server are accepted; another host, loopback on port 1, and
  // plain text are rejected.
  for (const Case& c : std::vector<Case>{{portal() + "/app/zkj.htm", true},
                                         {app + "/x.htm", true},
                                         {"http://evil.example.com/qmr/x", false},
                                         {"http://127.0.0.1:1/qmr/x", false},
                                         {"家长会通知", false}}) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(PortalTicket::isTrustedPage(c.link), c.trusted);
  }
}

// --- opening a column --------------------------------------------------------------------------

TEST_F(HomePagesTest, ViewColumnTable) {
  // The modern browser keeps the title it was opened with (the older one shows the page's).
  struct Case {
    const char* name;
    bool loggedIn;
    const char* verifyCode;
    std::string remark;
    int needToken;
    std::string screen;   // "login", "activities", "browser", "none"
    std::string address;  // expected browser address ("{t}" the fresh ticket)
    std::optional<std::string> title, cpId, appPage;
  };
  // zkj already has a query, so the token and loginType are added with "&".
  const std::string zkj = portal() + "/app/zkj.htm?x=1";
  // The three zkj cases trace the login type: verifyCode "true" or "1" gives loginType=2, and
  // "false" gives loginType=1.
  const std::vector<Case> cases = {
      {"marker wins", false, nullptr, "gotoClientAcListActivity", 1, "activities", ""},
      {"ticket as visitor", false, nullptr, zkj, 1, "login", ""},
      {"ticket, zkj, sms true", true, "true", zkj, 1, "browser", zkj + "&token={t}&loginType=2",
       "加载中...", "cp1", "index"},
      {"ticket, zkj, sms 1", true, "1", zkj, 1, "browser", zkj + "&token={t}&loginType=2",
       "加载中...", "cp1", "index"},
      {"ticket, zkj, password", true, "false", zkj, 1, "browser", zkj + "&token={t}&loginType=1",
       "加载中...", "cp1", "index"},
      {"ticket, no link", true, nullptr, "家长会", 1, "none", ""},
      {"ticket, other host", true, nullptr, "http://other.example.com/p", 1, "browser",
       "http://other.example.com/p", "加载中...", "cp1", "index"},
      {"plain link, user", true, nullptr, portal() + "/app/plain.htm", 0, "browser",
       portal() + "/app/plain.htm", std::nullopt, "cp1", "index"},
      {"plain link, visitor", false, nullptr, portal() + "/app/plain.htm", 0, "browser",
       portal() + "/app/plain.htm"},
      {"plain text", true, nullptr, "家长会", 0, "none", ""},
  };
  // The peer numbers its tickets T20001-1, T20001-2 and so on across the cases, so the counter
  // only moves in cases that expect a ticket.
  int tickets = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.loggedIn) {
      // The third argument sets the stored verify code that decides the loginType suffix.
      logInAs("13800000000", true, c.verifyCode);
    } else {
      LoginedUser::forgetCurrent();
    }
    auto page = openHome();
    ASSERT_TRUE(page);
    // The log is cleared after the home page opens, so ticketRequests counts only this case's tap.
    http().clearLog();
    ColumnItem column;
    column.remark = c.remark;
    column.needToken = c.needToken;
    column.cpId = "cp1";
    // The depth is taken before the tap, so the "none" cases can prove that no screen was pushed.
    const size_t depth = nav->viewControllers().size();
    page->viewColumn(column);
    ASSERT_TRUE(settle());
    if (c.screen == "none") {
      EXPECT_EQ(nav->viewControllers().size(), depth);
    } else if (c.screen == "login") {
      EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(top()));
    } else if (c.screen == "activities") {
      EXPECT_TRUE(std::dynamic_pointer_cast<ActivitysViewController>(top()));
    } else {
      auto b = browser();
      ASSERT_TRUE(b);
      std::string expected = c.address;
      if (auto at = expected.find("{t}"); at != std::string::npos) {
        expected.replace(at, 3, "T20001-" + std::to_string(++tickets));
      }
      EXPECT_EQ(b->url, expected);
      // An empty title counts as no title, so the plain-link cases compare against nullopt.
      EXPECT_EQ(b->title().empty() ? std::nullopt : std::optional(b->title()), c.title);
      EXPECT_EQ(b->cpId, c.cpId);
      EXPECT_EQ(b->appPage, c.appPage);
    }
    // Only addresses containing "{t}" expect a ticket request; the other-host case opens without
    // asking for one.
    const bool asked = c.address.find("{t}") != std::string::npos;
    EXPECT_EQ(ticketRequests().size(), asked ? 1u : 0u);
    if (asked) {
      EXPECT_EQ(ticketRequests()[0].query.size(), 1u);  // shape a: "userId" only
    }
    // Each case starts again from the home page.
    nav->popToRoot(false);
  }
}

TEST_F(HomePagesTest, ViewColumnRefusedTicketToastsAndDoubleTapsOpenOnePage) {
  platform::Device::current().systemVersion = "8.4";
  logInAs("13800000000");
  auto page = openHome();
  ColumnItem column;
  column.remark = portal() + "/app/plain.htm";
  column.needToken = 1;
  // Only the next ticket request gets this zero result: the page shows the refusal toast for three
  // seconds and opens nothing.
  http().replyOnce("*", kTicketRoute, peer::Reply::json(Json{{"result", 0}, {"message", "x"}}));
  page->viewColumn(column);
  ASSERT_TRUE(settle());
  EXPECT_EQ(lastToastText(), "获取token失败！");
  EXPECT_DOUBLE_EQ(lastToastSeconds(), 3.0);
  EXPECT_FALSE(browser());

  // Two quick taps: one ticket, one browser, and its page request reaches the peer with the
  // fresh ticket, which no log line shows.
  test::LogCapture log;
  // The web view really requests its page from the peer, so the token that reached the server can
  // be read back.
  ui::WebView::setFetchesPages(true);
  http().clearLog();
  page->viewColumn(column);
  // The second call comes before the first ticket has returned, and the test expects it to add
  // neither a ticket request nor a browser.
  page->viewColumn(column);
  ASSERT_TRUE(settle());
  ASSERT_TRUE(runUntil([&] { return http().requestCount("/qmr/app/plain.htm") == 1; }));
  EXPECT_EQ(ticketRequests().size(), 1u);
  // A second browser would make the count 4.
  EXPECT_EQ(nav->viewControllers().size(), 3u);  // root, main frame, one browser
  EXPECT_EQ(http().requestsTo("/qmr/app/plain.htm")[0].param("token"), "T20001-1");
  ASSERT_TRUE(settle());
  ui::WebView::resetScripts();
  log.stop();
  // The ticket must not appear in any captured log line, even though the page request carried it.
  EXPECT_EQ(log.text().find("T20001-1"), std::string::npos);
}

TEST_F(HomePagesTest, ColumnClickedEscapesOnceAndAsksTheSignedTicket) {
  logInAs("13800000000");
  auto page = openHome();
  auto tile = std::make_shared<ui::View>();
  const std::string link = portal() + "/app/plain.htm?t=家长&e=%E5%AE%B6";
  page->columnClicked("说明", link, tile, "cp2");
  // columnClicked sets isLoading before it asks for the ticket, so this call returns at once.
  page->columnClicked("说明", link, tile, "cp2");  // ignored while the first is under way
  ASSERT_TRUE(settle());
  ASSERT_EQ(ticketRequests().size(), 1u);
  EXPECT_EQ(ticketRequests()[0].signature, peer::SignatureOutcome::Accepted);
  ASSERT_TRUE(browser());
  // The raw Chinese is escaped, the existing %E5%AE%B6 stays as it was, and the token is added
  // with "&".
  EXPECT_EQ(browser()->url,
            portal() + "/app/plain.htm?t=%E5%AE%B6%E9%95%BF&e=%E5%AE%B6&token=T20001-1");
  EXPECT_EQ(browser()->title(), "说明");
  // The ticket callback clears the flag, so a later tap can go through.
  EXPECT_FALSE(page->isLoading);

  // A text "1" is no ticket here: nothing opens, nothing is said.
  nav->popToRoot(false);
  page = openHome();
  // A text "1" fails the check used on this path, so the callback gets no ticket and returns
  // without a toast or a page.
  http().replyOnce("*", kTicketRoute, peer::Reply::json(Json{{"result", "1"}, {"ticket", "x"}}));
  page->columnClicked("说明", link, tile, "cp2");
  ASSERT_TRUE(settle());
  EXPECT_FALSE(browser());
  EXPECT_TRUE(test::toastTexts().size() == 0 || lastToastText() != "获取token失败！");
}

// --- banners -----------------------------------------------------------------------------------

TEST_F(HomePagesTest, CarouselCountsDotsAndTimerSteps) {
  auto page = openHome();
  // With no stored banners the carousel still shows one item and one dot.
  EXPECT_EQ(page->carouselView()->numberOfItems(), 1);
  EXPECT_EQ(page->carouselPage()->numberOfPages, 1);

  // The middle picture's address gives 404 on the peer.
  storeColumns({bannerItem("b1", "一", "x", "/res/columns/banner1.png"),
                bannerItem("b2", "二", "x", "/res/missing.png"),
                bannerItem("b3", "三", "x", "/res/columns/banner2.png")});
  page->refreshBanners();
  EXPECT_EQ(page->carouselView()->numberOfItems(), 3);
  EXPECT_EQ(page->carouselPage()->numberOfPages, 3);
  ASSERT_TRUE(settle());
  ASSERT_TRUE(runUntil([&] {
    return page->carouselView()->itemView(2) &&
           std::static_pointer_cast<ui::ImageView>(page->carouselView()->itemView(2))->image();
  }));
  // A 404 leaves its view empty.
  EXPECT_FALSE(std::static_pointer_cast<ui::ImageView>(page->carouselView()->itemView(1))->image());

  std::vector<int> shown;
  // Each step waits one period and then one second for the scroll to finish. The index wraps after
  // three banners, so the steps show 1, 2, 0, 1.
  for (int i = 0; i < 4; ++i) {
    advance(SchoolViewControllerV2::kCarouselSeconds);
    advance(1.0);
    shown.push_back(page->indexOfCarousel());
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1}));
  // Covered by another screen only the scroll under way (the fifth step, started at 20 s) ends;
  // back on screen, one timer again: one step per period.
  nav->push(std::make_shared<BaseViewController>(), false);
  // Covering the page stops the scroll timer.
  EXPECT_FALSE(page->scrollTimer() && page->scrollTimer()->isValid());
  advance(3 * SchoolViewControllerV2::kCarouselSeconds);
  // Three periods while covered move the index only from 1 to 2, the step that was already under
  // way.
  EXPECT_EQ(page->indexOfCarousel(), 2);
  nav->pop(false);
  // After the page is uncovered, one period plus the scroll second brings the index from 2 back to
  // 0.
  advance(SchoolViewControllerV2::kCarouselSeconds + 1.0);
  EXPECT_EQ(page->indexOfCarousel(), 0);
  advance(SchoolViewControllerV2::kCarouselSeconds);
  EXPECT_EQ(page->indexOfCarousel(), 1);
  // The page dots follow the carousel index.
  EXPECT_EQ(page->carouselPage()->currentPage, 1);

  // The second reload takes the stored pictures from the disk cache.
  http().clearLog();
  page->carouselView()->reloadData();
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount("/res/columns/banner1.png"), 0u);
  EXPECT_EQ(http().requestCount("/res/missing.png"), 1u);  // the failed one is tried again

  // Banners are replaced as a whole: a list with none left.
  storeColumns({alertItem("")});
  page->refreshBanners();
  EXPECT_EQ(page->carouselView()->numberOfItems(), 1);
  EXPECT_EQ(page->carouselPage()->numberOfPages, 1);
}

TEST_F(HomePagesTest, BannerTapTableAndClickRecord) {
  platform::Device::current().systemVersion = "8.4";
  const std::string web = portal() + "/app/plain.htm";
  struct Case {
    const char* name;
    bool loggedIn;
    std::string remark;  // empty: the placeholder
    std::string screen;
    bool recorded;
  };
  // The placeholder sends a visitor to login and does nothing for a user. The marker sends a
  // visitor to login and records nothing, while a user reaches the activity list and the tap is
  // recorded.
  const std::vector<Case> cases = {
      {"placeholder, visitor", false, "", "login", false},
      {"placeholder, user", true, "", "none", false},
      {"web remark", true, web, "browser", true},
      {"marker, user", true, "gotoClientAcListActivity", "activities", true},
      {"marker, visitor", false, "gotoClientAcListActivity", "login", false},
      {"other remark", true, "家长会", "none", true},
      // The address branch hands the banner to the column opener, whose marker rule comes first.
      {"both", true, web + "?gotoClientAcListActivity", "activities", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.loggedIn) {
      logInAs("13800000000");
    } else {
      LoginedUser::forgetCurrent();
    }
    ColumnItem banner = bannerItem("b1", "春季", c.remark, "");
    banner.channerPlace = c.loggedIn ? 11 : 12;  // placed for users, or for visitors
    // Storing only an alert leaves the carousel with its placeholder.
    storeColumns({c.remark.empty() ? alertItem("") : banner});
    auto page = openHome();
    performed.clear();
    // Earlier cases' cached entries are evicted, so each case starts from an empty cache.
    CacheUtils::sharedInstance().evictAll();
    const size_t depth = nav->viewControllers().size();
    page->carouselDidSelectItem(*page->carouselView(), 0);
    ASSERT_TRUE(settle());
    // Polling runs the queued click recording before the counts are read.
    loop().poll();
    if (c.screen == "none") {
      EXPECT_EQ(nav->viewControllers().size(), depth);
    } else if (c.screen == "login") {
      EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(top()));
    } else if (c.screen == "activities") {
      EXPECT_TRUE(std::dynamic_pointer_cast<ActivitysViewController>(top()));
    } else {
      EXPECT_TRUE(browser());
    }
    const auto clicks = AsyncUtil::bannerClicks("20001");
    EXPECT_EQ(clicks.size(), c.recorded ? 1u : 0u);
    EXPECT_EQ(performed, c.recorded ? std::vector<int>{5} : std::vector<int>{});
    nav->popToRoot(false);
  }
}

TEST_F(HomePagesTest, BannerTapsRecordRepeatsAndNothingWhileLoading) {
  logInAs("13800000000", false);  // the page's record counts even with automatic login off
  storeColumns({bannerItem("b1", "春季", "家长会", "")});
  auto page = openHome();
  performed.clear();
  page->carouselDidSelectItem(*page->carouselView(), 0);
  // Both taps are recorded, each with the banner title.
  page->carouselDidSelectItem(*page->carouselView(), 0);
  loop().poll();
  EXPECT_EQ(CacheUtils::sharedInstance().get("banner_click__20001").has_value(), true);
  EXPECT_EQ(AsyncUtil::bannerClicks("20001"), (std::vector<std::string>{"春季", "春季"}));
  EXPECT_EQ(performed, (std::vector<int>{5, 5}));
  // Set by hand: while it is true a tap is dropped whole, with no record and no action.
  page->isLoading = true;
  page->carouselDidSelectItem(*page->carouselView(), 0);
  loop().poll();
  EXPECT_EQ(AsyncUtil::bannerClicks("20001").size(), 2u);
  EXPECT_EQ(performed.size(), 2u);
}

// --- alert picture -----------------------------------------------------------------------------

TEST_F(HomePagesTest, VisitorSeesTheAlertOncePerLocalDay) {
  storeColumns({alertItem("")});
  // 16:30 UTC is already the next day in Beijing.
  loop().useManualClock(platform::Clock::from_time_t(1797179400));  // 2026-12-13 16:30 UTC
  auto page = openHome();
  ASSERT_TRUE(runUntil([&] { return ui::CustomAlertDialog::shownDialogs().size() == 1; }));
  // The viewed marker is keyed by the local day, not the UTC one.
  EXPECT_TRUE(platform::Settings::standard().contains("alert_viewed2026-12-14"));
  auto dialog = page->alertDialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->buttonTitles, (std::vector<std::string>{"我知道了"}));
  EXPECT_DOUBLE_EQ(dialog->buttonHeight, 40);
  EXPECT_DOUBLE_EQ(dialog->cornerRadius, 0);
  // The picture container is 230 by 280 points at the origin.
  EXPECT_EQ(dialog->containerView->frame(), (ui::Rect{0, 0, 230, 280}));
  dialog->press(0);  // "我知道了" only closes
  EXPECT_FALSE(dialog->isShown());
  EXPECT_EQ(nav->viewControllers().size(), 2u);

  // A second load on the same local day finds the marker and shows nothing.
  page = openHome();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(ui::CustomAlertDialog::shownDialogs().empty());

  // One day later today's marker is missing, so the alert shows again.
  advance(86400);
  page = openHome();
  ASSERT_TRUE(runUntil([&] { return ui::CustomAlertDialog::shownDialogs().size() == 1; }));
}

TEST_F(HomePagesTest, UserSeesTheAlertEveryLoadAndItsPictureOpensThePage) {
  platform::Device::current().systemVersion = "8.4";
  logInAs("13800000000");
  ColumnItem alert = alertItem(portal() + "/app/plain.htm");
  alert.channerPlace = 11;
  storeColumns({alert});
  // A logged-in user gets the alert on each load; the marker does not hold it back.
  for (int load = 0; load < 2; ++load) {
    auto page = openHome();
    ASSERT_TRUE(runUntil([&] { return ui::CustomAlertDialog::shownDialogs().size() == 1; }));
    if (load == 1) {
      // Tapping the picture closes the dialog and opens the alert's remark in the browser.
      ui::driver::tap(page->alertDialog()->containerView);
      EXPECT_TRUE(ui::CustomAlertDialog::shownDialogs().empty());
      ASSERT_TRUE(browser());
      EXPECT_EQ(browser()->url, portal() + "/app/plain.htm");
    } else {
      page->alertDialog()->press(0);
    }
  }
}

TEST_F(HomePagesTest, VisitorMarkerIsWrittenEvenWhenThePictureFails) {
  ColumnItem broken = alertItem("");
  broken.picUrl = "/res/missing.png";
  storeColumns({broken});
  openHome();
  ASSERT_TRUE(settle());
  // The picture failed, so no dialog appears; the marker for today is still written, so a visitor
  // misses this alert for the rest of the day.
  EXPECT_TRUE(ui::CustomAlertDialog::shownDialogs().empty());
  EXPECT_TRUE(platform::Settings::standard().contains(
      "alert_viewed" + DateUtils::date2StringByLocalFormat(DateUtils::now(), "yyyy-MM-dd")));
}
}  // namespace
}  // namespace ql
