/*
 * Drives AuditStudentViewController on a navigation stack against the peer server fixture, logged
 * in as a class-charge teacher whose fixture data has applications in two classes. Each test opens
 * the screen, waits for its tab menu, reads rows back through the table's own cells and taps
 * buttons through the test driver. Confirmation alerts are answered by index. Requests are checked
 * in the fixture's HTTP log, and SetUp's observers record the names of the two notifications the
 * screen posts into posted.
 */
#include "account/AuditStudentViewController.h"

#include "account/TableCell5.h"
#include "foundation/Toast.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/TestDriver.h"
#include "store/AppHooks.h"
#include "store/CacheUtils.h"
#include "store/LoginedUser.h"
#include "testing/ScreenFixture.h"

namespace ql {
namespace {

class AuditStudentViewControllerTest : public test::PeerScreenFixture {
 protected:
  void SetUp() override {
    PeerScreenFixture::SetUp();
    // The right to audit is given as string flags on a fresh user set as the current login.
    auto u = std::make_shared<LoginedUser>();
    u->accountId = peer::kWangId;  // class-charge teacher with applications in two classes
    u->ownerType = "2";
    u->isClassChargeTeacher = "true";
    u->autoLogin = "true";
    LoginedUser::setLoginedUser(u);
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const char* name : {AuditStudentViewController::kUpdateUnAuditCount,
                             AuditStudentViewController::kRefreshContactData}) {
      // Tokens are held for the whole test so both observers stay registered while the screen
      // posts.
      tokens.push_back(center.addObserver(
          name, [this](const platform::Notification& n) { posted.push_back(n.name); }));
    }
  }
  // Checks the title and the running progress line before any reply arrives. It then waits for the
  // tab menu, which exists only after an accepted reply with "data".
  std::shared_ptr<AuditStudentViewController> openScreen() {
    auto screen = openOnStack(std::make_shared<AuditStudentViewController>());
    EXPECT_EQ(screen->title(), "申请加入的学生");
    EXPECT_TRUE(screen->progressBar->running);
    EXPECT_TRUE(runUntil([&] { return screen->tabMenuView != nullptr; }));
    return screen;
  }
  static std::shared_ptr<TableCell5> row(const std::shared_ptr<AuditStudentViewController>& s,
                                         int r) {
    // Asks the table itself for the cell at section 0, row r, so each check goes through
    // cellForRow.
    return std::dynamic_pointer_cast<TableCell5>(s->dataTableView->cellForRow({0, r}));
  }
  static std::vector<std::string> names(const std::shared_ptr<AuditStudentViewController>& s) {
    // Collects title1 of every row in section 0, in display order.
    std::vector<std::string> out;
    for (int r = 0; r < s->dataTableView->numberOfRows(0); ++r)
      out.push_back(row(s, r)->title1->text);
    return out;
  }
  // Taps a row's button and answers the confirmation dialog with `answer`.
  void decide(const std::shared_ptr<ui::Button>& button, const std::string& message, int answer) {
    ASSERT_TRUE(ui::driver::tap(button));
    auto alert = ui::driver::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "确认");
    EXPECT_EQ(alert->message, message);
    EXPECT_EQ(alert->buttons(), (std::vector<std::string>{"取消", "确定"}));
    // Answer 0 is "取消" and 1 is "确定".
    ASSERT_TRUE(ui::driver::pressAlert(answer));
  }
  std::vector<platform::ObserverToken> tokens;
  std::vector<std::string> posted;
};

TEST_F(AuditStudentViewControllerTest, ShowsClassTabsRowsAndFiltersBySearch) {
  auto screen = openScreen();
  EXPECT_FALSE(screen->progressBar->running);
  ASSERT_EQ(screen->tabMenuView->tabItems().size(), 2u);
  EXPECT_EQ(screen->tabMenuView->tabItems()[1]->text, "三年级(2)班");
  EXPECT_EQ(screen->tabNames, (std::vector<std::string>{"三年级(1)班", "三年级(2)班"}));
  // The first class's rows in server order, one pending, one agreed and one refused.
  EXPECT_EQ(names(screen), (std::vector<std::string>{"Tom Zhao", "赵小天", "孙小月"}));
  // The row height comes from TableCell5::kHeight.
  EXPECT_EQ(screen->dataTableView->rectForRow({0, 1}).height(), 61);
  // The progress line stretches with the screen and keeps its top.
  const ui::Rect bar = screen->progressBar->frame();
  // Widening the view by 100 must widen the line by 100 while its y of 64 and height of 2 stay.
  screen->view()->setBoundsSize({screen->view()->width() + 100, screen->view()->height()});
  EXPECT_EQ(screen->progressBar->frame(), (ui::Rect{0, 64, bar.width() + 100, 2}));

  auto& colors = AppColor::sharedAppColor();
  auto pending = row(screen, 0), agreed = row(screen, 1), refused = row(screen, 2);
  EXPECT_EQ(pending->title2->text, "13700000011");
  // A pending row shows both buttons and hides its state label; decided rows show the label
  // instead.
  EXPECT_FALSE(pending->button1->isHidden());
  EXPECT_FALSE(pending->button2->isHidden());
  EXPECT_TRUE(pending->title3->isHidden());
  EXPECT_TRUE(agreed->button1->isHidden());
  EXPECT_FALSE(agreed->title3->isHidden());
  EXPECT_EQ(agreed->title3->text, "已同意");
  EXPECT_EQ(agreed->title3->textColor, colors.colorWithString("#8e8e8e"));
  EXPECT_EQ(refused->title3->text, "已拒绝");
  EXPECT_EQ(refused->title3->textColor, colors.colorWithString("#cccccc"));

  // Case-insensitive on names, and on phone numbers; kept across a tab switch; clear restores.
  auto field = screen->topSearchTextView;
  ASSERT_TRUE(ui::driver::focus(field));
  // Upper-case "TOM" still matches the mixed-case name.
  ASSERT_TRUE(ui::driver::type(field, "TOM"));
  EXPECT_EQ(names(screen), (std::vector<std::string>{"Tom Zhao"}));
  // The search word stays in effect, so the second class is filtered at once.
  screen->tabMenuView->selectedAtIndex(1);
  EXPECT_EQ(screen->currentTabIndex, 1);
  EXPECT_EQ(names(screen), (std::vector<std::string>{"tom Qian"}));
  ASSERT_TRUE(ui::driver::focus(field));
  ASSERT_TRUE(ui::driver::clear(field));
  // Clearing brings back both of the second class's rows.
  EXPECT_EQ(names(screen), (std::vector<std::string>{"tom Qian", "周小海"}));
  // Digits match through the phone number.
  ASSERT_TRUE(ui::driver::type(field, "0022"));
  EXPECT_EQ(names(screen), (std::vector<std::string>{"周小海"}));
}

TEST_F(AuditStudentViewControllerTest, ApprovalIsConfirmedSentAndReloadsOnTheSameTab) {
  auto screen = openScreen();
  screen->tabMenuView->selectedAtIndex(1);
  auto& cache = CacheUtils::sharedInstance();
  // Contact caches are seeded so the test can show an approval removes them.
  cache.put("key.for.contact_" + peer::kWangId, 1);
  cache.put("key.for.contact.invite_" + peer::kWangId, 2);
  // Only requests made from here on are counted.
  http().clearLog();

  decide(row(screen, 0)->button2, AuditStudentViewController::kApproveMessage, 0);
  loop().poll();
  EXPECT_EQ(http().requestCount("/act/auditOrder.htm"), 0u);  // "取消" sends nothing

  decide(row(screen, 0)->button2, AuditStudentViewController::kApproveMessage, 1);
  // The overlay shows the working text while the decision is in flight.
  ASSERT_TRUE(LoadingView::current());
  EXPECT_EQ(LoadingView::current()->labelText, AuditStudentViewController::kWorkingText);
  // Waits for the list reload that an accepted decision starts.
  ASSERT_TRUE(waitForRequests("/act/getHallsOrderList.htm", 1));
  ASSERT_TRUE(runUntil([&] { return !row(screen, 0)->title3->isHidden(); }));
  auto r = http().lastRequest("/act/auditOrder.htm");
  ASSERT_TRUE(r);
  // The first pending row of the second class is order O4; approval is sent as state 1.
  EXPECT_EQ(r->param("orderId"), "O4");
  EXPECT_EQ(r->param("state"), "1");
  EXPECT_EQ(LoadingView::current(), nullptr);
  EXPECT_EQ(lastToastText(), AuditStudentViewController::kDoneText);
  EXPECT_EQ(screen->currentTabIndex, 1);
  // The reload keeps the second tab and its rows, with the first row now agreed and the second
  // still pending.
  EXPECT_EQ(names(screen), (std::vector<std::string>{"tom Qian", "周小海"}));
  EXPECT_EQ(row(screen, 0)->title3->text, "已同意");
  EXPECT_FALSE(row(screen, 1)->button2->isHidden());
  // Approval posts the count update first, then the contact refresh.
  EXPECT_EQ(posted, (std::vector<std::string>{"updateUnAuditCount", "refreshContactData"}));
  EXPECT_FALSE(cache.get("key.for.contact_" + peer::kWangId).has_value());
  EXPECT_FALSE(cache.get("key.for.contact.invite_" + peer::kWangId).has_value());
}

TEST_F(AuditStudentViewControllerTest, RefusalKeepsContactsAndAFailureKeepsTheRows) {
  auto screen = openScreen();
  auto& cache = CacheUtils::sharedInstance();
  // Seeded to show that a refusal leaves the contact cache alone.
  cache.put("key.for.contact_" + peer::kWangId, 1);

  decide(row(screen, 0)->button1, AuditStudentViewController::kRefuseMessage, 1);
  ASSERT_TRUE(runUntil([&] { return !row(screen, 0)->title3->isHidden(); }));
  // Refusal is sent as state 2.
  EXPECT_EQ(http().lastRequest("/act/auditOrder.htm")->param("state"), "2");
  EXPECT_EQ(row(screen, 0)->title3->text, "已拒绝");
  // Only the count update is posted for a refusal.
  EXPECT_EQ(posted, (std::vector<std::string>{"updateUnAuditCount"}));
  EXPECT_TRUE(cache.get("key.for.contact_" + peer::kWangId).has_value());

  // The server refuses the next decision: its message, no reload, the row keeps its buttons.
  screen->tabMenuView->selectedAtIndex(1);
  // Only the next decision fails, and it carries the server's own message.
  http().replyOnce("POST", "/act/auditOrder.htm", peer::Reply::failure("服务器忙"));
  // A snapshot of list requests; an unchanged count later shows no reload happened.
  const size_t lists = http().requestCount("/act/getHallsOrderList.htm");
  decide(row(screen, 1)->button1, AuditStudentViewController::kRefuseMessage, 1);
  ASSERT_TRUE(runUntil([&] { return LoadingView::current() == nullptr; }));
  // Lets any queued callbacks run before checking that nothing more happened.
  loop().poll();
  EXPECT_EQ(lastToastText(), "服务器忙");
  EXPECT_EQ(http().requestCount("/act/getHallsOrderList.htm"), lists);
  EXPECT_FALSE(row(screen, 1)->button1->isHidden());
}

// A server that writes "success" as a JSON true and numbers as 4.0 is read like any other: the
// list shows, and the decision names order "4", not "4.0".
TEST_F(AuditStudentViewControllerTest, ReadsABooleanSuccessAndDecimalNumbers) {
  // Ids, phone and state arrive as JSON numbers, some written with a decimal part.
  const Json list = Json::parse(R"({"success": true, "data": [{"className": "三年级(1)班",
      "orders": [{"id": 4.0, "name": "王小明", "phone": 13700000011, "state": 0.0},
                 {"id": 5.0, "name": "李小红", "phone": "13700000012", "state": 2.0}]}]})");
  // Replaces the fixture's first list reply only.
  http().replyOnce("POST", "/act/getHallsOrderList.htm", peer::Reply::json(list));
  auto screen = openScreen();
  EXPECT_FALSE(screen->progressBar->running);
  EXPECT_EQ(names(screen), (std::vector<std::string>{"王小明", "李小红"}));
  EXPECT_EQ(row(screen, 0)->title2->text, "13700000011");
  EXPECT_FALSE(row(screen, 0)->button1->isHidden());
  EXPECT_EQ(row(screen, 1)->title3->text, "已拒绝");

  decide(row(screen, 0)->button1, AuditStudentViewController::kRefuseMessage, 1);
  ASSERT_TRUE(waitForRequests("/act/auditOrder.htm", 1));
  // The id 4.0 is sent as "4".
  EXPECT_EQ(http().lastRequest("/act/auditOrder.htm")->param("orderId"), "4");
}

TEST_F(AuditStudentViewControllerTest, AListThatCannotBeShownEndsTheLoadingAndSaysWhy) {
  struct Case {
    const char* name;
    bool classCharge;
    std::optional<peer::Reply> reply;
    std::string toast;
    size_t requests;
  };
  // Each case sets whether the user has the class-charge right, an optional one-time list reply,
  // the expected toast and the expected number of list requests. Without the right the test
  // expects no list request at all but still the generic failure text.
  const std::vector<Case> cases = {
      {"no class-charge right", false, std::nullopt, "操作失败", 0},
      {"refused with a message", true, peer::Reply::failure("名单暂不可用"), "名单暂不可用", 1},
      {"refused without one", true, peer::Reply::json({{"success", "0"}}), "操作失败", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Changes the right on the shared current user before each screen opens.
    LoginedUser::getLoginedUser()->isClassChargeTeacher = c.classCharge ? "true" : "false";
    http().clearLog();
    if (c.reply) http().replyOnce("POST", "/act/getHallsOrderList.htm", *c.reply);
    // The stack is reset to the main frame each pass, so every case starts a fresh screen.
    nav->setViewControllers({MainControllerV2::sharedMainController()}, false);
    auto screen = std::make_shared<AuditStudentViewController>();
    nav->push(screen, false);
    // In each case the progress line must stop.
    ASSERT_TRUE(runUntil([&] { return !screen->progressBar->running; }));
    EXPECT_EQ(lastToastText(), c.toast);
    // No tab menu is built and the table shows no rows.
    EXPECT_EQ(screen->tabMenuView, nullptr);
    EXPECT_EQ(screen->dataTableView->numberOfRows(0), 0);
    EXPECT_EQ(http().requestCount("/act/getHallsOrderList.htm"), c.requests);
  }
}

TEST_F(AuditStudentViewControllerTest, ADecisionWithoutAnAnswerEndsTheOverlayAndKeepsTheRows) {
  auto screen = openScreen();
  // The connection drops before any answer, as when the request's own time-out ends it.
  http().setFault("POST", "/act/auditOrder.htm", {peer::Fault::Kind::CloseConnection}, 1);
  decide(row(screen, 0)->button2, AuditStudentViewController::kApproveMessage, 1);
  ASSERT_TRUE(LoadingView::current());
  ASSERT_TRUE(runUntil([&] { return LoadingView::current() == nullptr; }));
  EXPECT_EQ(lastToastText(), AuditStudentViewController::kFailedText);
  // Only the opening list request was made; a failed decision starts no reload.
  EXPECT_EQ(http().requestCount("/act/getHallsOrderList.htm"), 1u);
  EXPECT_FALSE(row(screen, 0)->button2->isHidden());
  // Neither notification is posted for a decision that never got an answer.
  EXPECT_TRUE(posted.empty());
}

}  // namespace
}  // namespace ql
