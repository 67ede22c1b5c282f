/*
 * Screen tests of the ways screen, run by a fixture that presents it in its own navigation flow
 * and answers its requests from a scripted HTTP peer. The first tests open the screen on its own
 * and check the card geometry, the two routes into phone verification, analytics page events, the
 * school look-up and the tariff look-up, which is requested once and then reused, while an empty
 * list is asked again. The end-to-end subclass instead reaches the screen by tapping the login
 * screen's open label. It then walks the client order path and the hall path to their final
 * alerts.
 */
#include "subscription/OpenWayViewController.h"

#include "account/LoginViewController.h"
#include "account/LoginViewControllerLayout.h"
#include "platform/config/Config.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Alert.h"
#include "subscription/FeeServiceInfoViewController.h"
#include "subscription/FeeServiceInfoViewControllerLayout.h"
#include "subscription/HallsOrderFormLayout.h"
#include "subscription/HallsOrderStep2ViewController.h"
#include "subscription/HallsOrderStep3ViewController.h"
#include "subscription/OpenWayViewControllerLayout.h"
#include "subscription/RoadFixture.h"
#include "subscription/SchoolSearchViewController.h"
#include "subscription/Step1ViewController.h"
#include "subscription/Step1ViewControllerLayout.h"
#include "subscription/Step2ViewController.h"
#include "subscription/Step2ViewControllerLayout.h"

namespace ql {
namespace {

using test::kPackages;

class OpenWayTest : public test::RoadFixture {
 protected:
  // Shorthand for the ways screen's layout; valid only after `openWays` or the end-to-end `SetUp`
  // has set `ways`.
  OpenWayViewControllerLayout& L() { return *ways->openWayLayout(); }
  // Taps "套餐资费查询" and lets the reply arrive.
  void tapTariffs() {
    // Each step asserts, so a failed tap, an unsettled run loop or an overlay that stays up stops
    // the test inside this helper.
    ASSERT_TRUE(ui::driver::tap(L().searchServiceBtn));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(overlayGone());
  }
};

TEST_F(OpenWayTest, CardsSitOnTheScrollAreaWithTheConfiguredSmsNumber) {
  // Set before the screen is built, because the SMS card's third detail line reads the number
  // while it is laid out.
  platform::Config::shared().set("smsServiceNumber", "10651234");
  openWays();
  const double W = ui::Screen::bounds().width();
  EXPECT_EQ(ways->title(), "开通青萝学");
  // The scroll area takes the full width and the screen height minus 64.
  EXPECT_EQ(L().containerView->frame(), ui::Rect(0, 0, W, ui::Screen::bounds().height() - 64));
  // The content height is the last card's bottom plus the 8-point margin: 427 + 132 + 8 = 567.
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
  // The configured number from the top of this test appears here, followed by its suffix.
  EXPECT_EQ(L().secondDetail[2]->text, "10651234开通");
  const double cardW = W - 16;
  EXPECT_EQ(L().jihuoBtn->frame().x(), 104);
  // On a 375-point screen the card is 359 wide, so the button is 359 − 104 − 15 = 240 wide.
  EXPECT_EQ(L().jihuoBtn->frame().width(), cardW - 104 - 15);
  EXPECT_EQ(L().clientOpenBtn->frame().height(), 35);
  // The two look-up buttons share the card width less 90 points of margins. On a 375-point screen
  // half = (359 − 90) / 2 = 134.5.
  const double half = (cardW - 90) / 2;
  // The school button sits 12 above the bottom of the 151-high card: y = 151 − 29 − 12 = 110.
  EXPECT_EQ(L().searchSchoolBtn->frame(), ui::Rect(30, 151 - 29 - 12, half, 29));
  // With half = 134.5, the tariff button starts at 194.5 and ends at 329, which is cardW − 30.
  EXPECT_EQ(L().searchServiceBtn->frame().x(), 60 + half);
  EXPECT_EQ(L().searchServiceBtn->frame().x() + half, cardW - 30);
}

TEST_F(OpenWayTest, BackDismissesTheFlowAndAnalyticsSeeThePage) {
  platform::Analytics::shared().clear();
  openWays();
  // Presenting without animation does not deliver the appearance call here, so it is made by hand
  // to get the page-start event.
  ways->viewWillAppear(false);  // as the presentation shows it
  ASSERT_TRUE(ui::driver::tap(L().clientOpenBtn));
  auto step1 = top<Step1ViewController>();
  ASSERT_TRUE(step1);
  EXPECT_FALSE(step1->isJihuo);
  const auto& events = platform::Analytics::shared().pageEvents();
  ASSERT_GE(events.size(), 2u);
  // The first event is the page start, recorded by the manual `viewWillAppear`. The last is the
  // page end, recorded when step 1 was pushed over the screen.
  EXPECT_EQ(events.front(), (platform::Analytics::PageEvent{true, "开通青萝学"}));
  EXPECT_EQ(events.back(), (platform::Analytics::PageEvent{false, "开通青萝学"}));
  // Returns to the ways screen so that its second button can be tapped.
  flow->pop(false);
  ASSERT_TRUE(ui::driver::tap(L().jihuoBtn));
  auto hall = top<Step1ViewController>();
  ASSERT_TRUE(hall);
  EXPECT_TRUE(hall->isJihuo);
  flow->pop(false);

  // Fires the navigation item's left button directly. The transition time is then advanced so the
  // dismissal completes.
  ways->navigationItemWraper()->leftBtn->sendActions(ui::ControlEvent::TouchUpInside);
  advance(ui::kTransitionSeconds);
  EXPECT_FALSE(presenter->presentedViewController());
  EXPECT_EQ(nav->topViewController(), presenter);
}

TEST_F(OpenWayTest, TariffLookUpReadsOnceAndKeepsAGoodList) {
  openWays();
  // Two quick taps: one request, one list.
  ASSERT_TRUE(ui::driver::tap(L().searchServiceBtn));
  // The second tap is sent while the first request is still in flight. The request count below
  // shows that it is ignored.
  L().searchServiceBtn->sendActions(ui::ControlEvent::TouchUpInside);
  ASSERT_TRUE(settle());
  ASSERT_TRUE(overlayGone());
  EXPECT_EQ(http().requestCount(kPackages), 1u);
  auto sent = http().lastRequest(kPackages);
  // The road posts its pairs in the query with an empty body. No school is known on this screen,
  // so schoolId is blank.
  EXPECT_EQ(sent->rawQuery, "schoolId=");
  EXPECT_EQ(sent->rawBody, "");
  auto list = top<FeeServiceInfoViewController>();
  ASSERT_TRUE(list);
  // The flow holds the ways screen and the pushed list.
  EXPECT_EQ(depth(), 2u);
  EXPECT_FALSE(list->student);
  ASSERT_EQ(list->serviceList.size(), 3u);
  // The package list is read without product codes, so the code is absent.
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
  // A successful reply with an empty array still pushes an empty list.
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
  // The toast shows the screen's own failure text, and the HUD sits 150 points down.
  EXPECT_EQ(lastToast(), "获取失败！");
  EXPECT_EQ(ui::Hud::records().back().yOffset, 150);
  // On failure nothing is pushed and the loading flag is cleared.
  EXPECT_EQ(depth(), 1u);
  EXPECT_FALSE(ways->isLoading());
}

TEST_F(OpenWayTest, TheSchoolLookUpOpensTheSearchInLookUpMode) {
  openWays();
  ASSERT_TRUE(ui::driver::tap(L().searchSchoolBtn));
  auto search = top<SchoolSearchViewController>();
  ASSERT_TRUE(search);
  // No parent phone is set on the student, so the search opens in look-up mode, titled "学校查询".
  EXPECT_FALSE(search->isOrderMode());
  EXPECT_EQ(search->title(), "学校查询");
  EXPECT_EQ(search->province.regionId, "430000");
  EXPECT_EQ(search->province.name, "岭北省");
  ASSERT_TRUE(search->student);
  EXPECT_FALSE(search->student->parentPhone);
}

// Both client paths from the login screen's "开通青萝学", against the peer.
class RoadEndToEndTest : public OpenWayTest {
 protected:
  // Reaches the ways screen as a user does: push the login screen, lay it out, then tap its open
  // label and let the presentation finish.
  void SetUp() override {
    OpenWayTest::SetUp();
    login = std::make_shared<LoginViewController>();
    nav->push(login, false);
    login->view()->layoutIfNeeded();
    ASSERT_TRUE(ui::driver::tap(login->layout()->openLabel));
    advance(ui::kTransitionSeconds);
    ui::ViewController::Ptr outer = nav;
    while (auto parent = outer->parentViewController()) outer = parent;
    flow = std::dynamic_pointer_cast<ui::NavigationController>(outer->presentedViewController());
    ASSERT_TRUE(flow);
    ways = std::dynamic_pointer_cast<OpenWayViewController>(flow->topViewController());
    ASSERT_TRUE(ways);
  }
  // Phone verification with the code the peer issued.
  void verify(const std::string& phone) {
    auto step1 = top<Step1ViewController>();
    ASSERT_TRUE(step1);
    auto& l = *step1->layout();
    ASSERT_TRUE(ui::driver::type(l.phoneField, phone));
    ASSERT_TRUE(ui::driver::tap(l.yzmBtn));
    ASSERT_TRUE(runUntil([&] { return issuedCode(phone).has_value(); }));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(ui::driver::type(l.codeField, *issuedCode(phone)));
    ASSERT_TRUE(ui::driver::tap(l.nextBtn));
    ASSERT_TRUE(overlayGone());
    ASSERT_TRUE(settle());
  }
  bool loginOnTop() {
    // True once the presented flow has been dismissed and the login screen is again the top of the
    // base stack.
    return !flow->presentingViewController() && nav->topViewController() == login;
  }
  std::shared_ptr<LoginViewController> login;
};

TEST_F(RoadEndToEndTest, TheClientOrderPathEndsInItsSuccessAlert) {
  ASSERT_TRUE(ui::driver::tap(L().clientOpenBtn));
  verify("13700000009");
  auto form = top<Step2ViewController>();
  ASSERT_TRUE(form);
  auto& f = *form->layout();
  // The school is written straight into the form's student, so the search screen is left out of
  // this path.
  form->student->schoolId = "4301002";  // as the search leaves it (tested on its own)
  form->student->schoolName = "青萝市第二小学";
  ASSERT_TRUE(ui::driver::selectRow(f.tableView, {0, 1}));
  ASSERT_TRUE(overlayGone());
  ASSERT_TRUE(settle());
  // The peer's first school has classes missing for its first grade, so choosing the class row
  // only toasts and leaves every picker hidden.
  EXPECT_EQ(lastToast(), "此学校没有维护年级信息");  // its first grade has no classes
  EXPECT_EQ(f.shownPicker(), Step2ViewControllerLayout::Shown::None);
  form->student->schoolId = "4301001";
  form->student->schoolName = "青萝市第一实验小学";
  ASSERT_TRUE(ui::driver::selectRow(f.tableView, {0, 1}));
  ASSERT_TRUE(overlayGone());
  ASSERT_TRUE(settle());
  // After switching to the second school, the class picker is turned and confirmed. This stores
  // class id "40101" on the student.
  ASSERT_TRUE(ui::driver::turnPicker(f.classPicker, 1, 0));
  ASSERT_TRUE(ui::driver::tap(f.pickerBar.okBtn));
  EXPECT_EQ(form->student->classId, "40101");
  ASSERT_TRUE(ui::driver::type(f.nameCell->field, "刘小雨"));
  ASSERT_TRUE(ui::driver::type(f.parentNameCell->field, "刘建国"));
  ASSERT_TRUE(ui::driver::selectRow(f.tableView, {2, 0}));
  ASSERT_TRUE(overlayGone());
  ASSERT_TRUE(settle());
  auto list = top<FeeServiceInfoViewController>();
  ASSERT_TRUE(list);
  // Choosing a package row returns to the form, which the next line checks.
  ASSERT_TRUE(ui::driver::selectRow(list->layout()->serviceTable, {0, 2}));
  ASSERT_EQ(top<Step2ViewController>(), form);
  ASSERT_TRUE(ui::driver::tap(f.submitBtn));
  ASSERT_TRUE(runUntil([] { return ui::driver::topAlert() != nullptr; }));
  EXPECT_EQ(ui::driver::topAlert()->title, "开通请求提交成功");
  // The submitted appointment carries a product code as "bossProduct".
  EXPECT_EQ(http().lastRequest("/lb/addAppointment.htm")->param("bossProduct"), "SC003");
  ASSERT_TRUE(ui::driver::pressAlert(0));
  // "返回" on the ways screen closes the flow.
  flow->popToRoot(false);
  ways->clickLeftBtn();
  advance(ui::kTransitionSeconds);
  EXPECT_TRUE(loginOnTop());
}

TEST_F(RoadEndToEndTest, TheHallPathEndsWithTheLoginScreenOnTop) {
  // The hall button opens step 1 in jihuo mode. After verification the flow lands on the hall
  // order's fill-in step.
  ASSERT_TRUE(ui::driver::tap(L().jihuoBtn));
  verify("13700000001");
  auto fill = top<HallsOrderStep3ViewController>();
  ASSERT_TRUE(fill);
  ASSERT_TRUE(ui::driver::selectRow(fill->layout()->tableView,
                                    {0, HallsOrderStep3ViewController::kClassRow}));
  ASSERT_TRUE(ui::driver::tap(fill->layout()->picker.okBtn));
  ASSERT_TRUE(ui::driver::type(fill->nameField(), "刘小雨"));
  ASSERT_TRUE(ui::driver::tap(fill->layout()->confirmBtn));
  ASSERT_TRUE(runUntil([] { return ui::driver::topAlert() != nullptr; }));
  ASSERT_TRUE(ui::driver::pressAlert(0));
  advance(ui::kTransitionSeconds);
  EXPECT_TRUE(loginOnTop());
  // The hall order request must carry a phone parameter.
  EXPECT_EQ(http().lastRequest("/act/addExHallsOrder.htm")->param("phone").has_value(), true);
}

}  // namespace
}  // namespace ql
