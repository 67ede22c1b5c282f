// The home page's first-login notice with the partner practice app, its bottom advert and the
// Teachers' Day description page, on the app's stack against the local peer.
#include "portal/HomePagesFixture.h"

namespace ql {
namespace {

using test::advertItem;
using test::HomePagesTest;
using test::kTicketRoute;
using test::storeAccountColumns;

// --- first-login notice and the partner app --------------------------------------------------

TEST_F(HomePagesTest, FirstLoginNoticeOncePerPhoneAndTheOkOpensThePartnerApp) {
  auto app = std::make_shared<platform::RecordingApplication>();
  platform::Application::setShared(app);
  logInAs("13800000000");
  auto page = openHome();
  auto alert = ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message, SchoolViewControllerV2::kFirstLoginText);
  EXPECT_EQ(alert->buttons(), (std::vector<std::string>{"取消", "确定"}));
  EXPECT_TRUE(platform::Settings::standard().contains("first_login_13800000000"));
  // "取消" sends nothing.
  alert->press(0);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(ticketRequests().empty());

  // The same phone again: no notice. Another phone: one.
  openHome();
  EXPECT_FALSE(ui::AlertView::top());
  logInAs("13900000000");
  openHome();
  alert = ui::AlertView::top();
  ASSERT_TRUE(alert);

  // "确定" without the partner app installed: nothing; with it: the app gets the ticket.
  alert->press(1);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(ticketRequests().empty());
  platform::Application::shared().installScheme("qingluopractice");
  page = std::dynamic_pointer_cast<SchoolViewControllerV2>(frame->viewControllers().at(0));
  page->alertViewClickedButton(*alert, 1);
  ASSERT_TRUE(settle());
  ASSERT_EQ(ticketRequests().size(), 1u);
  ASSERT_FALSE(app->calls().empty());
  EXPECT_EQ(app->calls().back().operation, "openURL");
  EXPECT_EQ(app->calls().back().url, "qingluopractice://launch?token=T20001-1");

  http().replyOnce("*", kTicketRoute, peer::Reply::json(Json{{"result", "1"}, {"ticket", "x"}}));
  page->clickKVT();
  ASSERT_TRUE(settle());
  EXPECT_EQ(lastToastText(), "获取token失败");
}

TEST_F(HomePagesTest, FirstLoginNoticeKeysAndWhoNeverSeesIt) {
  logInAs("");  // no phone: the account id keeps the marker apart
  openHome();
  EXPECT_TRUE(ui::AlertView::top());
  EXPECT_TRUE(platform::Settings::standard().contains(std::string("first_login_") + peer::kWangId));
  ui::AlertView::top()->press(0);

  logInAs("13700000000", false);  // a stored record without automatic login
  openHome();
  EXPECT_FALSE(ui::AlertView::top());
  LoginedUser::forgetCurrent();
  openHome();
  EXPECT_FALSE(ui::AlertView::top());
}

// --- bottom advert -----------------------------------------------------------------------------

TEST_F(HomePagesTest, BottomAdvertStripTapsAndClose) {
  platform::Device::current().systemVersion = "8.4";
  logInAs("13800000000");
  const std::string link = portal() + "/app/plain.htm";
  storeAccountColumns(
      {advertItem("ad1", "2026-01-01 00:00:00", link, 0, peer::kAdvertPicture),
       advertItem("ad2", "2026-06-01 00:00:00", link + "?a=1", 1, "/res/missing.png")});
  auto page = openHome();
  ASSERT_TRUE(page->bottomAd);
  EXPECT_EQ(page->bottomAd->frame(), (ui::Rect{0, 501.5, 375, 52.5}));
  EXPECT_EQ(page->bottomAd->accessibilityValue, link + "?a=1");  // the later one
  EXPECT_EQ(page->bottomAd->tag(), 1);
  EXPECT_EQ(page->bottomAd->superview(), page->view());
  ASSERT_EQ(page->bottomAd->subviews().size(), 1u);
  auto close = std::dynamic_pointer_cast<ui::Button>(page->bottomAd->subviews()[0]);
  ASSERT_TRUE(close);
  EXPECT_EQ(close->frame(), (ui::Rect{332.75, 6.25, 40, 40}));
  ASSERT_TRUE(settle());
  // Its picture failed: the strip is empty and still opens its link, with a ticket.
  EXPECT_FALSE(std::static_pointer_cast<ui::ImageView>(page->bottomAd)->image());
  ui::driver::tap(page->bottomAd);
  ASSERT_TRUE(settle());
  ASSERT_TRUE(browser());
  EXPECT_EQ(browser()->url, link + "?a=1&token=T20001-1");
  EXPECT_TRUE(browser()->title().empty());
  nav->popToRoot(false);
  page = openHome();

  // A refused ticket.
  http().replyOnce("*", kTicketRoute, peer::Reply::json(Json{{"result", 0}}));
  ui::driver::tap(page->bottomAd);
  ASSERT_TRUE(settle());
  EXPECT_EQ(lastToastText(), "获取token失败！");

  // Closed, then back once on the notice.
  ui::driver::tap(page->bottomAd->subviews().at(0));
  EXPECT_FALSE(page->bottomAd);
  platform::NotificationCenter::defaultCenter().post("Show_Bottom_Advertisement");
  ASSERT_TRUE(page->bottomAd);
  size_t strips = 0;
  for (const auto& v : page->view()->subviews()) strips += v == page->bottomAd;
  EXPECT_EQ(strips, 1u);

  // Without a ticket the link opens unchanged; without content there is no tap.
  page->initBottomAd(advertItem("ad3", "2026-07-01", link, 0, peer::kAdvertPicture));
  ui::driver::tap(page->bottomAd);
  ASSERT_TRUE(browser());
  EXPECT_EQ(browser()->url, link);
  nav->popToRoot(false);
  page = openHome();
  page->initBottomAd(advertItem("ad4", "2026-07-01", "", 0, peer::kAdvertPicture));
  EXPECT_TRUE(page->bottomAd->gestureRecognizers().empty());
  ASSERT_TRUE(runUntil(
      [&] { return std::static_pointer_cast<ui::ImageView>(page->bottomAd)->image() != nullptr; }));
}

TEST_F(HomePagesTest, VisitorNeverGetsTheAdvertAndNothingStoredShowsNone) {
  storeAccountColumns({advertItem("ad1", "2026-01-01", "x", 0, "")});
  auto page = openHome();
  EXPECT_FALSE(page->bottomAd);
  page->addBottomAd();  // for the current account nothing is stored
  logInAs("13800000000");
  page->addBottomAd();
  EXPECT_FALSE(page->bottomAd);
}

TEST_F(HomePagesTest, TeachersDayPageByRole) {
  for (const char* role : {"3", "2", "1", ""}) {
    SCOPED_TRACE(role);
    if (*role) {
      logInAs("1")->ownerType = role;
    } else {
      LoginedUser::forgetCurrent();
    }
    auto page = openHome();
    page->viewDescriptionPage();
    auto desc = std::dynamic_pointer_cast<TeacherDayDescView>(top());
    ASSERT_TRUE(desc);
    desc->view();
    const bool parent = std::string(role) == "3";
    EXPECT_EQ(desc->title(), "活动说明");
    EXPECT_DOUBLE_EQ(desc->scrollView->contentSize().height, parent ? 1154.5 : 981.5);
    EXPECT_EQ(desc->flashedIndicator, !parent);
    ASSERT_TRUE(desc->imageView->image());  // the bundled picture of the role
    EXPECT_EQ(desc->imageView->image()->pixelHeight(), parent ? 1154 : 981);
    nav->popToRoot(false);
  }
}

}  // namespace
}  // namespace ql
