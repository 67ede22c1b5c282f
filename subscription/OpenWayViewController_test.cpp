#include "subscription/OpenWayViewController.h"

#include "platform/config/Config.h"
#include "platform/services/Analytics.h"
#include "subscription/FeeServiceInfoViewController.h"
#include "subscription/OpenWayViewControllerLayout.h"
#include "subscription/RoadFixture.h"
#include "subscription/SchoolSearchViewController.h"
#include "subscription/Step1ViewController.h"

namespace ql {
namespace {

constexpr const char* kPackages = "/lb/getLbFeeServiceList.htm";

class OpenWayTest : public test::RoadFixture {
 protected:
  OpenWayViewControllerLayout& L() { return *ways->openWayLayout(); }
  // Taps "套餐资费查询" and lets the reply arrive.
  void tapTariffs() {
    ASSERT_TRUE(ui::driver::tap(L().searchServiceBtn));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(overlayGone());
  }
};

TEST_F(OpenWayTest, CardsSitOnTheScrollAreaWithTheConfiguredSmsNumber) {
  platform::Config::shared().set("smsServiceNumber", "10651234");
  openWays();
  const double W = ui::Screen::bounds().width();
  EXPECT_EQ(ways->title(), "开通青萝学");
  EXPECT_EQ(L().containerView->frame(), ui::Rect(0, 0, W, ui::Screen::bounds().height() - 64));
  EXPECT_EQ(L().containerView->contentSize().height, 567);
  const ui::View::Ptr cards[] = {L().hallsOrderView, L().firstWayView, L().secondWayView,
                                 L().thirdWayView};
  const ui::Rect frames[] = {
      {8, 8, W - 16, 140}, {8, 156, W - 16, 104}, {8, 268, W - 16, 151}, {8, 427, W - 16, 132}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cards[i]->frame(), frames[i]);
    EXPECT_EQ(cards[i]->layer().cornerRadius, 4);
    EXPECT_EQ(cards[i]->layer().borderWidth, 0.8);
  }
  EXPECT_EQ(L().secondTitle->text, "方式三：手机短信开通");
  ASSERT_EQ(L().secondDetail.size(), 3u);
  EXPECT_EQ(L().secondDetail[1]->frame().y() - L().secondDetail[0]->frame().y(), 19);
  EXPECT_EQ(L().secondDetail[2]->text, "10651234开通");
  const double cardW = W - 16;
  EXPECT_EQ(L().jihuoBtn->frame().x(), 104);
  EXPECT_EQ(L().jihuoBtn->frame().width(), cardW - 104 - 15);
  EXPECT_EQ(L().clientOpenBtn->frame().height(), 35);
  const double half = (cardW - 90) / 2;
  EXPECT_EQ(L().searchSchoolBtn->frame(), ui::Rect(30, 151 - 29 - 12, half, 29));
  EXPECT_EQ(L().searchServiceBtn->frame().x(), 60 + half);
  EXPECT_EQ(L().searchServiceBtn->frame().x() + half, cardW - 30);
}

TEST_F(OpenWayTest, BackDismissesTheFlowAndAnalyticsSeeThePage) {
  platform::Analytics::shared().clear();
  openWays();
  ways->viewWillAppear(false);  // as the presentation shows it
  ASSERT_TRUE(ui::driver::tap(L().clientOpenBtn));
  auto step1 = top<Step1ViewController>();
  ASSERT_TRUE(step1);
  EXPECT_FALSE(step1->isJihuo);
  const auto& events = platform::Analytics::shared().pageEvents();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.front(), (platform::Analytics::PageEvent{true, "开通青萝学"}));
  EXPECT_EQ(events.back(), (platform::Analytics::PageEvent{false, "开通青萝学"}));
  flow->pop(false);
  ASSERT_TRUE(ui::driver::tap(L().jihuoBtn));
  auto hall = top<Step1ViewController>();
  ASSERT_TRUE(hall);
  EXPECT_TRUE(hall->isJihuo);
  flow->pop(false);

  ways->navigationItemWraper()->leftBtn->sendActions(ui::ControlEvent::TouchUpInside);
  advance(ui::kTransitionSeconds);
  EXPECT_FALSE(presenter->presentedViewController());
  EXPECT_EQ(nav->topViewController(), presenter);
}

TEST_F(OpenWayTest, TariffLookUpReadsOnceAndKeepsAGoodList) {
  openWays();
  // Two quick taps: one request, one list.
  ASSERT_TRUE(ui::driver::tap(L().searchServiceBtn));
  L().searchServiceBtn->sendActions(ui::ControlEvent::TouchUpInside);
  ASSERT_TRUE(settle());
  ASSERT_TRUE(overlayGone());
  EXPECT_EQ(http().requestCount(kPackages), 1u);
  auto sent = http().lastRequest(kPackages);
  EXPECT_EQ(sent->rawQuery, "schoolId=");
  EXPECT_EQ(sent->rawBody, "");
  auto list = top<FeeServiceInfoViewController>();
  ASSERT_TRUE(list);
  EXPECT_EQ(depth(), 2u);
  EXPECT_FALSE(list->student);
  ASSERT_EQ(list->serviceList.size(), 3u);
  EXPECT_FALSE(list->serviceList[0].serviceCode);  // read without the product codes
  EXPECT_EQ(list->serviceList[0].price, "10元/月");
  flow->pop(false);
  // A second tap shows the same list without a request.
  ASSERT_TRUE(ui::driver::tap(L().searchServiceBtn));
  EXPECT_TRUE(top<FeeServiceInfoViewController>());
  EXPECT_EQ(http().requestCount(kPackages), 1u);
}

TEST_F(OpenWayTest, AnEmptyListStillOpensAndAFailureShowsItsOwnText) {
  openWays();
  http().replyOnce("POST", kPackages, peer::Reply::success({{"feeServiceArray", Json::array()}}));
  tapTariffs();
  auto list = top<FeeServiceInfoViewController>();
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->serviceList.empty());
  flow->pop(false);
  advance(ui::kTransitionSeconds);
  // The empty list is asked again; the server's refusal text is not shown.
  http().replyOnce("POST", kPackages, peer::Reply::failure("系统维护中"));
  tapTariffs();
  EXPECT_EQ(http().requestCount(kPackages), 2u);
  EXPECT_EQ(lastToast(), "获取失败！");
  EXPECT_EQ(ui::Hud::records().back().yOffset, 150);
  EXPECT_EQ(depth(), 1u);
  EXPECT_FALSE(ways->isLoading());
}

TEST_F(OpenWayTest, TheSchoolLookUpOpensTheSearchInLookUpMode) {
  openWays();
  ASSERT_TRUE(ui::driver::tap(L().searchSchoolBtn));
  auto search = top<SchoolSearchViewController>();
  ASSERT_TRUE(search);
  EXPECT_FALSE(search->isOrderMode());
  EXPECT_EQ(search->title(), "学校查询");
  EXPECT_EQ(search->province.regionId, "430000");
  EXPECT_EQ(search->province.name, "岭北省");
  ASSERT_TRUE(search->student);
  EXPECT_FALSE(search->student->parentPhone);
}

}  // namespace
}  // namespace ql
