// The contacts screen's approval bar, its notices, and the invitation mode.
#include "account/AuditStudentViewController.h"
#include "chat/ChatFixture.h"
#include "contacts/ContactViewController.h"
#include "contacts/ContactViewControllerLayout.h"
#include "contacts/SendSmsTask.h"
#include "foundation/TabMenuView.h"
#include "foundation/Toast.h"
#include "platform/config/Config.h"
#include "platform/services/ShareKit.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "store/CacheUtils.h"
#include "store/MsgListDao.h"
#include "testing/InstalledFake.h"
#include "web/ShareUtils.h"

namespace ql {
namespace {

// Server paths the fixture's peer answers: the unaudited count, the invitation SMS and the
// invitation code.
constexpr const char* kCountPath = "/act/getUnAuditCount.htm";
constexpr const char* kSmsPath = "/android/inviteLbOpenSendSms.htm";
constexpr const char* kCodePath = "/user/registerExperienceUser.htm";

class ContactScreenTest : public test::ChatFixture {
 protected:
  void SetUp() override {
    ChatFixture::SetUp();
    // Clearing the cache makes each test load the address book from the peer rather than from a
    // stored copy.
    CacheUtils::sharedInstance().evictAll();
  }
  // Stores the logged-in user as a class-charge teacher named "王芳". That name appears in the
  // invitation alert's title and at the start of the invitation template.
  void chargeTeacher() {
    auto user = LoginedUser::getLoginedUser();
    user->isClassChargeTeacher = "true";
    user->name = "王芳";
    LoginedUser::setLoginedUser(user);
  }
  // Pushes a screen in the given mode, then waits until its layout exists and pending work has
  // settled.
  std::shared_ptr<ContactViewController> open(int showType) {
    auto screen = std::make_shared<ContactViewController>();
    screen->showType = showType;
    openOnStack(screen);
    EXPECT_TRUE(runUntil([&] { return screen->layout() != nullptr; }));
    EXPECT_TRUE(settle());
    return screen;
  }
};

TEST_F(ContactScreenTest, AClassChargeTeacherSeesTheApprovalBarOncePerScreen) {
  chargeTeacher();
  struct Case {
    int pending;
    double width;
  };
  // Each pending count gets a fresh screen, so the approval check runs again each time. The badge
  // widens 7 per digit: 1 gives 18, 10 gives 25, 100 gives 32.
  for (const auto& c : std::vector<Case>{{1, 18}, {10, 25}, {100, 32}}) {
    http().reply("POST", kCountPath,
                 peer::Reply::success({{"totalCount", 120}, {"unAuditCount", c.pending}}));
    auto screen = open(1);
    ASSERT_TRUE(runUntil([&] { return screen->auditBadge() != nullptr; })) << c.pending;
    const double W = ui::Screen::bounds().width();
    const double H = ui::Screen::bounds().height();
    // The badge sits 40 right of the centre and 11 down. The 56-high bar ends 68 above the screen
    // bottom, and the table shrinks to the screen height less 214.
    EXPECT_EQ(screen->auditBadge()->frame(), (ui::Rect{W / 2 + 40, 11, c.width, 18}));
    EXPECT_EQ(screen->auditBar()->frame(), (ui::Rect{0, H - 124, W, 56}));
    EXPECT_EQ(screen->layout()->contactTableView->frame().height(), H - 214);
  }
  auto invite = open(4);
  EXPECT_FALSE(invite->auditBar());  // never in the invitation mode
}

TEST_F(ContactScreenTest, NoticesReachACoveredScreenAndNotAPoppedOne) {
  chargeTeacher();
  http().reply("POST", kCountPath, peer::Reply::success({{"totalCount", 2}, {"unAuditCount", 2}}));
  auto screen = open(1);
  ASSERT_TRUE(runUntil([&] { return screen->auditBadge() != nullptr; }));
  // "审核学生" covers it; it keeps counting.
  auto audit = std::dynamic_pointer_cast<ui::Button>(screen->auditBar()->subviews().front());
  audit->sendActions(static_cast<unsigned>(ui::ControlEvent::TouchUpInside));
  advance(ui::kTransitionSeconds);
  EXPECT_TRUE(std::dynamic_pointer_cast<AuditStudentViewController>(nav->topViewController()));
  // Each notice lowers the badge by one: 2 becomes "1", and at 0 the badge hides.
  platform::postNotification("updateUnAuditCount");
  EXPECT_EQ(screen->auditBadge()->currentTitle(), "1");
  platform::postNotification("updateUnAuditCount");
  EXPECT_TRUE(screen->auditBadge()->isHidden());

  // A refresh asks again, caches again and keeps the tabs.
  const size_t loads = http().requestCount("/address/getAllParentAndColleagueIOS.htm");
  const auto before = screen->addressBook();
  // The refresh notice replaces the book with a newly loaded one: one more request, a different
  // object, and the same four tabs.
  platform::postNotification("refreshContactData");
  ASSERT_TRUE(runUntil([&] { return screen->addressBook() != before; }));
  EXPECT_EQ(http().requestCount("/address/getAllParentAndColleagueIOS.htm"), loads + 1);
  EXPECT_EQ(screen->tabNames().size(), 4u);

  // Once the screen is off the stack, the refresh notice causes no further load.
  nav->popTo(screen, false);
  nav->pop(false);
  platform::postNotification("refreshContactData");
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount("/address/getAllParentAndColleagueIOS.htm"), loads + 1);
}

TEST_F(ContactScreenTest, TheInvitationCodeIsAskedOncePerClassAndFillsTheTemplate) {
  chargeTeacher();
  auto screen = open(4);
  ASSERT_TRUE(runUntil([&] { return !screen->inviteTemplate().empty(); }));
  // The first tab's parent is in class 30101, so one request caches "E30101". Reloading that tab
  // does not ask a second time.
  EXPECT_EQ(http().requestCount(kCodePath), 1u);
  EXPECT_EQ(http().lastRequest(kCodePath)->param("classId"), "30101");
  EXPECT_EQ(screen->inviteCodes().at("30101"), "E30101");
  const std::string portal = platform::Config::shared().string("portal");
  // The peer's one-to-one text replaces the built-in default, and the user's account id follows
  // "accountId=".
  EXPECT_EQ(screen->inviteTemplate(), "王芳邀请您加入班级群聊！" + portal +
                                          "/mp/inventLogin/addInventReation.htm?accountId=" +
                                          peer::kWangId + "&toAccountId=");
  screen->loadContactData(0);
  ASSERT_TRUE(settle());
  EXPECT_EQ(http().requestCount(kCodePath), 1u);

  // A refused code toasts and is asked again on the next pass.
  http().replyOnce("POST", kCodePath, peer::Reply::failure("班级不存在"));
  screen->loadContactData(1);
  ASSERT_TRUE(runUntil([] { return test::lastToastText() == "班级不存在"; }));
  screen->loadContactData(1);
  ASSERT_TRUE(runUntil([&] { return screen->inviteCodes().count("30102") == 1; }));
}

TEST_F(ContactScreenTest, ClassWideInvitationsSkipTheInvitedAndStopAtThreeADay) {
  chargeTeacher();
  auto screen = open(4);
  ASSERT_TRUE(runUntil([&] { return !screen->inviteTemplate().empty(); }));
  // The search does not narrow the class-wide invitation.
  screen->layout()->topSearchTextView->setText("Anna");
  screen->textFieldDidChange(*screen->layout()->topSearchTextView);
  screen->inviteAllButtonClick();
  ASSERT_TRUE(runUntil([&] { return http().requestCount(kSmsPath) == 1; }));
  ASSERT_TRUE(settle());
  auto sms = http().lastRequest(kSmsPath);
  EXPECT_EQ(sms->signature, peer::SignatureOutcome::Accepted);
  // The first parent is already invited (a JSON number 1 at the peer).
  EXPECT_EQ(sms->param("toAccountIdStr"), peer::kChenId + ",p1,p2");
  // The recipients' phones follow in id order. The success toast takes the peer's text rather than
  // the built-in default.
  EXPECT_EQ(sms->param("phoneStrs"), "13888888888,13888888888,13888888888");
  EXPECT_EQ(sms->param("from"), "5");
  EXPECT_EQ(test::lastToastText(), "邀请短信已发送");
  // One accepted class-wide send takes the counter from no row to 1.
  EXPECT_EQ(MsgDetailDao::getMsgById(screen->key4InviteControl())->num, 1);

  // Everybody is invited now: nothing is sent.
  screen->inviteAllButtonClick();
  EXPECT_EQ(test::lastToastText(), "没有需要邀请的用户.");
  // A failure is not counted.
  screen->loadContactData(1);
  ASSERT_TRUE(runUntil([&] { return screen->inviteCodes().count("30102") == 1; }));
  // The fault hits only the next SMS request, with status 500. The counter stays at 1 because only
  // accepted replies are counted.
  http().setFault("*", kSmsPath, peer::Fault{peer::Fault::Kind::Status500}, 1);
  screen->inviteAllButtonClick();
  ASSERT_TRUE(runUntil([] { return test::lastToastText() == "邀请短信发送异常，请重试."; }));
  EXPECT_EQ(MsgDetailDao::getMsgById(screen->key4InviteControl())->num, 1);

  // The third a day is the last; the counter row is no conversation.
  MsgDetailItem counter = *MsgDetailDao::getMsgById(screen->key4InviteControl());
  // With the counter at the cap of 3, the next class-wide click toasts the limit before any
  // request is made.
  counter.num = 3;
  MsgDetailDao::addOrModifyMsg(counter);
  screen->inviteAllButtonClick();
  EXPECT_EQ(test::lastToastText(), "今天邀请次数已达上限，明天再来试试吧");
  // The counter lives as a message detail row under key4InviteControl_ and must not show up among
  // the user's conversation rows.
  for (const auto& row : MsgListDao::getMsgListsByAccountId(peer::kWangId))
    EXPECT_NE(row.toId, screen->key4InviteControl());
}

TEST_F(ContactScreenTest, TheSingleInvitationChecksItsGuardsInOrder) {
  chargeTeacher();
  auto screen = open(4);
  UserItem parent;
  parent.accountId = "p 1&x";
  // Clicked before the template arrives, the alert still opens with its title and buttons, and its
  // message is empty.
  screen->inviteButtonClick("Anna", parent);
  auto alert = ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title, "来自王芳的邀请");
  EXPECT_EQ(alert->buttons(), (std::vector<std::string>{"发送", "取消"}));
  ASSERT_TRUE(runUntil([&] { return !screen->inviteTemplate().empty(); }));
  screen->inviteButtonClick("Anna", parent);
  alert = ui::AlertView::top();
  // The preview carries the percent-encoded id ("p 1&x" becomes "p%201%26x"), while the SMS
  // request's toAccountIdStr reads back as the raw id.
  EXPECT_EQ(alert->message, screen->inviteTemplate() + "p%201%26x");
  alert->press(0);
  ASSERT_TRUE(runUntil([&] { return http().requestCount(kSmsPath) == 1; }));
  EXPECT_EQ(http().lastRequest(kSmsPath)->param("toAccountIdStr"), "p 1&x");
}

TEST_F(ContactScreenTest, TheInvitationStripShowsTheCodeAndShares) {
  // Installs a recording share kit for the test's lifetime, so share requests are recorded instead
  // of opening a sheet.
  test::InstalledFake<platform::ShareKit, platform::RecordingShareKit> kit;
  chargeTeacher();
  auto screen = open(4);
  ASSERT_TRUE(runUntil([&] { return !screen->inviteTemplate().empty(); }));
  screen->initMoreInviteView("E30101");
  const double W = ui::Screen::bounds().width();
  const double H = ui::Screen::bounds().height();
  auto strip = screen->moreInviteView();
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->frame(), (ui::Rect{0, H - 108, W, 44}));
  auto label = std::dynamic_pointer_cast<ui::Label>(strip->subviews()[0]);
  EXPECT_EQ(label->text, "我在玩青萝学，邀请码:E30101，快来加入感受更多精彩内容吧！");
  // The full content joins the code, the peer's "moreInventText" and the download page under the
  // portal.
  EXPECT_EQ(screen->inviteFullContent(),
            "邀请码：E30101。扫码下载青萝学，班级消息不错过。 app下载地址：" +
                platform::Config::shared().string("portal") + "/ty/shareH5.html");
  auto button = std::dynamic_pointer_cast<ui::Button>(strip->subviews()[1]);
  EXPECT_EQ(button->frame(), (ui::Rect{W - 88, 7, 80, 30}));
  button->sendActions(static_cast<unsigned>(ui::ControlEvent::TouchUpInside));
  // The invitation sheet of the app's one share path: its title, the download page, the strip's
  // button as anchor, and the outcome told in an alert.
  ASSERT_EQ(kit->requests().size(), 1u);
  const auto& sheet = kit->requests().back();
  EXPECT_EQ(sheet.text, screen->inviteFullContent());
  EXPECT_EQ(sheet.title, "岭北青萝学");
  EXPECT_EQ(sheet.url, platform::Config::shared().string("portal") + "/ty/shareH5.html");
  EXPECT_EQ(sheet.anchor.lock(), button);
  EXPECT_EQ(sheet.sheet.targets.size(), 6u);
  // Answering the recorded QQ request with success makes the share helper show its success alert.
  ASSERT_TRUE(kit->respond(platform::ShareTarget::QQ, platform::ShareState::Success));
  ASSERT_TRUE(ui::AlertView::top());
  EXPECT_EQ(ui::AlertView::top()->title, ShareUtils::kSuccessTitle);
}

}  // namespace
}  // namespace ql
