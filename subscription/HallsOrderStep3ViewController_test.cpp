/*
 * Tests for the third order step, where a hall order is activated for a student by choosing a
 * class and entering a name. Each test opens the screen on one of the phone's hall orders, fills
 * it in through the UI driver, and checks three things: the toast or alert, the single POST to
 * "/act/addExHallsOrder.htm", and how the flow closes. The fixture supplies the fake HTTP peer,
 * the flow and presenter, the main loop and the last toast.
 */
#include "subscription/HallsOrderStep3ViewController.h"

#include "foundation/SecurityUtils.h"
#include "foundation/Toast.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/sandbox/Sandbox.h"
#include "subscription/HallsOrderFormLayout.h"
#include "subscription/SubscriptionScreenFixture.h"

namespace ql {
namespace {

class HallsOrderStep3ViewControllerTest : public test::SubscriptionScreenFixture {
 protected:
  // Loads the phone's orders from the fixture and sets phone and order before presenting, so the
  // screen has both when its view loads. `index` picks which of that phone's orders is shown.
  std::shared_ptr<HallsOrderStep3ViewController> open(const std::string& phone, size_t index = 0) {
    const Json orders = hallOrders(phone);
    screen = std::make_shared<HallsOrderStep3ViewController>();
    screen->phone = phone;
    screen->order = orders.at(index);
    presentFlow(screen);
    return screen;
  }
  // The screen's current layout; valid only after `open` has presented it.
  HallsOrderFormLayout& L() { return *screen->layout(); }
  // The class picker turned to `row` and confirmed.
  void pickClass(int row) {
    ASSERT_TRUE(
        ui::driver::selectRow(L().tableView, {0, HallsOrderStep3ViewController::kClassRow}));
    ASSERT_TRUE(L().picker.isShown());
    // Row 0 is the picker's starting row, so it is confirmed without turning.
    if (row > 0) {
      ASSERT_TRUE(ui::driver::turnPicker(L().picker.picker, row));
    }
    ASSERT_TRUE(ui::driver::tap(L().picker.okBtn));
  }
  void typeName(const std::string& name) {
    ASSERT_TRUE(ui::driver::type(screen->nameField(), name));
  }
  // Taps "确认激活" and waits until the overlay is gone again.
  void activate() {
    ASSERT_TRUE(ui::driver::tap(L().confirmBtn));
    // The loading overlay going away marks the request as finished, whether it succeeded or
    // failed.
    EXPECT_TRUE(runUntil([] { return LoadingView::current() == nullptr; }));
  }
  std::shared_ptr<HallsOrderStep3ViewController> screen;
};

TEST_F(HallsOrderStep3ViewControllerTest, ShowsTheOrderAndChecksNameBeforeClass) {
  open("13700000002");
  EXPECT_EQ(screen->title(), "填写信息");
  // The table starts 16 points down, and the button below follows from that: 16 + 5 rows of 44 +
  // the gap.
  EXPECT_EQ(L().tableView->frame().y(), 16);
  EXPECT_EQ(L().cells[0]->field->text(), "青萝学亲情包");
  EXPECT_EQ(L().cells[1]->field->text(), "芙蓉区");
  EXPECT_EQ(L().cells[2]->field->text(), "青萝市第一实验小学");
  EXPECT_EQ(screen->classField()->placeholder, "请选择班级");
  EXPECT_EQ(screen->nameField()->placeholder, "请输入姓名");
  EXPECT_EQ(L().confirmBtn->frame().y(), 16 + 5 * 44 + HallsOrderFormLayout::kButtonGap);

  struct Case {
    const char* name;
    bool withClass;
    const char* toast;
  };
  // The third case shows that an empty name is reported before a missing class, even when both are
  // missing.
  const Case cases[] = {
      {"", true, "请输入学生姓名"}, {"小明", false, "请选择班级"}, {"", false, "请输入学生姓名"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toast);
    // Each case reopens a fresh screen, so no name or class carries over from the case before.
    open("13700000002");
    if (c.withClass) pickClass(2);
    typeName(c.name);
    ASSERT_TRUE(ui::driver::tap(L().confirmBtn));
    EXPECT_EQ(lastToast(), c.toast);
    EXPECT_FALSE(screen->isLoading());
  }
  // None of the refused cases reaches the server.
  EXPECT_EQ(http().requestCount(), 0u);
}

TEST_F(HallsOrderStep3ViewControllerTest, RowTapsAndEditingShowAndHideThePicker) {
  open("13700000002");
  typeName("小明");
  ASSERT_TRUE(screen->nameField()->isEditing());
  // The class row shows the picker and ends the typing.
  ASSERT_TRUE(ui::driver::selectRow(L().tableView, {0, HallsOrderStep3ViewController::kClassRow}));
  EXPECT_TRUE(L().picker.isShown());
  EXPECT_FALSE(screen->nameField()->isEditing());
  EXPECT_EQ(L().picker.picker->numberOfRows(0), 3);
  EXPECT_EQ(L().picker.picker->titleForRow(2, 0), "四年级(1)班");
  // Starting to type hides it; the name row keeps the typing on.
  ASSERT_TRUE(ui::driver::focus(screen->nameField()));
  EXPECT_FALSE(L().picker.isShown());
  ASSERT_TRUE(ui::driver::selectRow(L().tableView, {0, HallsOrderStep3ViewController::kNameRow}));
  EXPECT_TRUE(screen->nameField()->isEditing());
  ASSERT_TRUE(ui::driver::pressReturn(screen->nameField()));
  EXPECT_FALSE(screen->nameField()->isEditing());
  // Another row hides it; "取消" only hides.
  ASSERT_TRUE(ui::driver::selectRow(L().tableView, {0, HallsOrderStep3ViewController::kClassRow}));
  ASSERT_TRUE(ui::driver::selectRow(L().tableView, {0, HallsOrderStep3ViewController::kRegionRow}));
  EXPECT_FALSE(L().picker.isShown());
  ASSERT_TRUE(ui::driver::selectRow(L().tableView, {0, HallsOrderStep3ViewController::kClassRow}));
  ASSERT_TRUE(ui::driver::turnPicker(L().picker.picker, 1));
  ASSERT_TRUE(ui::driver::tap(L().picker.cancelBtn));
  EXPECT_FALSE(L().picker.isShown());
  EXPECT_EQ(screen->classField()->text(), "");
  EXPECT_FALSE(screen->selectedClassId());
}

TEST_F(HallsOrderStep3ViewControllerTest, ActivatesOnceAndClosesTheWholeFlow) {
  // The debug log is sent to a file so that the end of the test can search the request's log line.
  const std::string logFile = (platform::Sandbox::current().tmp() / "hall.log").string();
  platform::Logger::setLevel(platform::LogLevel::Debug);
  platform::Logger::redirectToFile(logFile);
  open("13700000002");
  pickClass(2);
  EXPECT_EQ(screen->classField()->text(), "四年级(1)班");
  // Row 2 of this order's classes is "四年级(1)班", whose id is "40101".
  EXPECT_EQ(screen->selectedClassId(), "40101");
  typeName("李小明");

  // Two quick taps, and one more while the reply waits unread: one request. The overlay takes
  // the later touches, so those taps reach the action as a tap that beat the overlay would.
  ASSERT_TRUE(ui::driver::tap(L().confirmBtn));
  // The second tap lands on the overlay that the first tap put up, so the driver reports it as not
  // delivered.
  EXPECT_FALSE(ui::driver::tap(L().confirmBtn));
  screen->confirmActivation();
  EXPECT_TRUE(screen->isLoading());
  EXPECT_EQ(LoadingView::current()->labelText, "提交中...");
  // Holds the reply unread, so the next call arrives while the request is still pending.
  ASSERT_TRUE(http().blockUntilRequests("/act/addExHallsOrder.htm", 1));
  screen->confirmActivation();
  ASSERT_TRUE(runUntil([] { return ui::AlertView::top() != nullptr; }));
  // Three activation attempts still produced one request, and the overlay was gone once the alert
  // showed.
  EXPECT_EQ(http().requestCount("/act/addExHallsOrder.htm"), 1u);
  EXPECT_FALSE(screen->isLoading());
  EXPECT_EQ(LoadingView::current(), nullptr);

  const std::string guest = platform::Config::shared().string("hallsGuestAccountId");
  const std::string phone64 = SecurityUtils::base64Encode("13700000002");
  auto r = http().lastRequest("/act/addExHallsOrder.htm");
  EXPECT_EQ(r->param("accountId"), guest);
  EXPECT_EQ(r->param("phone"), phone64);
  EXPECT_EQ(r->param("classId"), "40101");
  EXPECT_EQ(r->param("studentName"), "李小明");
  EXPECT_EQ(r->param("serviceId"), "S200");
  // The key is the MD5 of "accountId=<guest>&phone=<phone64>" followed by the guest id. It covers
  // only the two guest members, not classId, studentName or serviceId.
  EXPECT_EQ(r->param("securyKey"),
            peer::md5Hex("accountId=" + guest + "&phone=" + phone64 + guest));

  // The fields are empty while the alert shows; its button closes the flow back to the presenter.
  auto alert = ui::AlertView::top();
  EXPECT_EQ(alert->title, "");
  EXPECT_EQ(alert->message, "开通成功");
  EXPECT_EQ(alert->buttons(), std::vector<std::string>{"确定"});
  EXPECT_EQ(screen->nameField()->text(), "");
  EXPECT_EQ(screen->classField()->text(), "");
  EXPECT_EQ(screen->selectedClassId(), "");
  EXPECT_FALSE(screen->nameField()->isEditing());
  ASSERT_TRUE(ui::driver::pressAlert(0));
  advance(1);
  // Pressing "确定" dismisses the whole flow, so the presenter is again at the top of the navigation
  // stack.
  EXPECT_FALSE(flow->presentingViewController());
  EXPECT_FALSE(AppDelegate::getDeckController()->presentedViewController());
  EXPECT_EQ(nav->topViewController(), presenter);

  // The log line of the request shows neither the name nor the phone, plain or encoded.
  platform::Logger::redirectToFile("");
  // Stopping the redirect first makes sure the file is complete before it is read.
  const std::string log = platform::readFile(logFile).value_or("");
  EXPECT_NE(log.find("addExHallsOrder.htm"), std::string::npos);
  for (const std::string& secret : {std::string("李小明"), std::string("13700000002"), phone64}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
}

TEST_F(HallsOrderStep3ViewControllerTest, NamesWithFormCharactersAndNumericPackagesArriveIntact) {
  // "&", "=" and a space must survive form encoding; the peer would reject the key or misread the
  // fields if they did not.
  for (const char* name : {"Tom&Jerry=1", "王 小明"}) {
    SCOPED_TRACE(name);
    // Order 1 of this phone has a numeric package id, which must still go out as the text "201".
    open("13700000002", 1);
    // Without turning the picker, order 1's first class, "50101", is chosen.
    pickClass(0);
    typeName(name);
    activate();
    auto r = http().lastRequest("/act/addExHallsOrder.htm");
    EXPECT_EQ(r->param("studentName"), name);
    EXPECT_EQ(r->param("classId"), "50101");
    EXPECT_EQ(r->param("serviceId"), "201");
    ASSERT_TRUE(ui::AlertView::top());
    EXPECT_EQ(ui::AlertView::top()->message, "开通成功");  // the peer accepted the signature
    ASSERT_TRUE(ui::driver::pressAlert(0));
    advance(1);
  }
}

TEST_F(HallsOrderStep3ViewControllerTest, FailuresKeepTheFieldsAndTheFlow) {
  struct Case {
    const char* what;
    std::function<void(peer::HttpServer&)> script;
    const char* message;
  };
  // Each script changes only the next activation request. The two without a server message fall
  // back to "网络异常，请重试".
  const Case cases[] = {
      {"refusal with message",
       [](peer::HttpServer& h) {
         h.replyOnce("POST", "/act/addExHallsOrder.htm", peer::Reply::failure("该班级已满"));
       },
       "该班级已满"},
      {"refusal without message",
       [](peer::HttpServer& h) {
         h.replyOnce("POST", "/act/addExHallsOrder.htm", peer::Reply::json({{"success", "0"}}));
       },
       "网络异常，请重试"},
      {"dropped connection",
       [](peer::HttpServer& h) {
         peer::Fault f;
         f.kind = peer::Fault::Kind::CloseConnection;
         h.setFault("POST", "/act/addExHallsOrder.htm", f, 1);
       },
       "网络异常，请重试"},
  };
  // One screen is filled once and reused for all three failures, so each case also checks that the
  // failure before it left the fields alone.
  open("13700000001");
  pickClass(1);
  typeName("小红");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.script(http());
    activate();
    auto alert = ui::AlertView::top();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "");
    EXPECT_EQ(alert->message, c.message);
    ASSERT_TRUE(ui::driver::pressAlert(0));
    advance(1);
    EXPECT_EQ(screen->nameField()->text(), "小红");
    EXPECT_EQ(screen->classField()->text(), "三年级(2)班");
    EXPECT_EQ(screen->selectedClassId(), "30102");
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(flow->topViewController(), screen);
    // The flow is still presented after each failure; only a success closes it.
    EXPECT_TRUE(flow->presentingViewController());
  }
}

TEST_F(HallsOrderStep3ViewControllerTest, AnOrderWithoutPackageEndsWithTheFailureAlert) {
  // This phone's order carries no package. The screen hands the request to the task's guard, which
  // toasts "请选择套餐信息" and then completes, and the screen shows the same text as an alert.
  open("13700000004");
  pickClass(0);
  typeName("小明");
  ASSERT_TRUE(ui::driver::tap(L().confirmBtn));
  EXPECT_FALSE(screen->isLoading());
  EXPECT_EQ(LoadingView::current(), nullptr);
  ASSERT_TRUE(ui::AlertView::top());
  EXPECT_EQ(ui::AlertView::top()->message, "请选择套餐信息");
  EXPECT_EQ(lastToast(), "请选择套餐信息");
  EXPECT_EQ(http().requestCount(), 0u);
}

TEST_F(HallsOrderStep3ViewControllerTest, AnOrderWithoutClassesTakesNoClass) {
  open("13700000005");
  // This order lists no classes, so the picker has zero rows and "确定" picks nothing.
  ASSERT_TRUE(ui::driver::selectRow(L().tableView, {0, HallsOrderStep3ViewController::kClassRow}));
  EXPECT_EQ(L().picker.picker->numberOfRows(0), 0);
  ASSERT_TRUE(ui::driver::tap(L().picker.okBtn));
  EXPECT_FALSE(L().picker.isShown());
  EXPECT_FALSE(screen->selectedClassId());
  typeName("小明");
  ASSERT_TRUE(ui::driver::tap(L().confirmBtn));
  EXPECT_EQ(lastToast(), "请选择班级");
  EXPECT_EQ(http().requestCount(), 0u);
}

}  // namespace
}  // namespace ql
