// Routing of tapped pushes and opened links by the main frame, with tickets from the peer.
#include <gtest/gtest.h>

#include "contacts/ContactViewController.h"
#include "foundation/BaseViewController.h"
#include "foundation/BrowserScreen.h"
#include "foundation/DateUtils.h"
#include "foundation/SecurityUtils.h"
#include "foundation/TavuAppUtils.h"
#include "msgclient/MsgClientMng.h"
#include "platform/http/HttpTransport.h"
#include "platform/log/Log.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/ShareKit.h"
#include "platform/ui/Alert.h"
#include "platform/ui/TestDriver.h"
#include "shell/ShellFixture.h"
#include "store/MsgDetailDao.h"
#include "testing/InstalledFake.h"
#include "testpeer/ChatService.h"
#include "web/DudOzUtils.h"
#include "web/EntryEditViewController.h"
#include "web/ShareController.h"
#include "web/ShareControllerLayout.h"

namespace ql {
namespace {

using S = platform::ApplicationState;

// Each test starts from a launched app whose shared frame is on the navigation stack just above
// the welcome screen.
class RoutingTest : public test::ShellFixture {
 protected:
  void SetUp() override {
    test::ShellFixture::SetUp();
    launchApp();
    // Runs the clock past the launch and one screen transition, so the frame is in place before it
    // is fetched.
    advance(2.0 + ui::kTransitionSeconds);
    frame = MainControllerV2::sharedMainController();
    nav = AppDelegate::getNavController();
  }
  // The stack above the frame after a payload, then back to the frame.
  std::vector<std::string> pushed() {
    // Lets animated pushes finish before the stack is read. Indexes 0 and 1 hold the welcome
    // screen and the frame, so only the screens a payload pushed are listed, and popping without
    // animation gives each case a clean stack.
    advance(ui::kTransitionSeconds);
    std::vector<std::string> out;
    const auto& stack = nav->viewControllers();
    for (size_t i = 2; i < stack.size(); ++i) out.push_back(stack[i]->screenName());
    nav->popTo(frame, false);
    return out;
  }
  // Pushes are delivered as if tapped from the inactive state by default; the state is a parameter
  // because an active app opens nothing, as the HOMEWORK case with S::Active shows.
  void tapPush(const Json& payload, S state = S::Inactive) {
    application->setApplicationState(state);
    application->receiveRemoteNotification(payload);
  }
  void openLink(const std::string& query) {
    // Links arrive as the query of an app URL opened from another app.
    application->openURLFrom("qingluo://open?" + query, "cn.example.browser");
  }
  // The browser opened above the frame, once the ticket reply (if any) came back.
  std::shared_ptr<BrowserScreen> browser() {
    // settle waits for any ticket reply, so a trusted page appears only once its ticket has come
    // back; null means nothing was opened.
    settle();
    auto top = std::dynamic_pointer_cast<BrowserScreen>(nav->topViewController());
    nav->popTo(frame, false);
    return top;
  }
  std::shared_ptr<MainControllerV2> frame;
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(RoutingTest, PushesByRoleTypeAndState) {
  struct Case {
    const char* owner;  // "" a visitor
    const char* pushType;
    S state;
    std::vector<std::string> opened;
  } cases[] = {
      {"3", "HOMEWORK", S::Inactive, {"TeacherSay4Parent"}},
      {"3", "EXAM_SCORE", S::Background, {"TeacherSay4Parent"}},
      {"3", "HOMEWORK", S::Active, {}},
      {"2", "HOMEWORK", S::Inactive, {}},
      {"2", "MESSAGE", S::Inactive, {"TeacherSayPage"}},
      {"2", "WECHAT", S::Inactive, {"ChatMsgViewController"}},
      {"3", "WECHAT", S::Background, {"ChatMsgViewController"}},
      {"3", "OTHER", S::Inactive, {}},
      {"", "WECHAT", S::Inactive, {}},
  };
  // Owner "3" logs in a user who is not a teacher and "2" a teacher, as their expected screens
  // show; an empty owner logs out, so a visitor's push opens nothing, even for "WECHAT".
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.owner) + " " + c.pushType);
    if (*c.owner) {
      logIn(c.owner);
    } else {
      LoginedUser::logout();
    }
    // pushed() pops back after each case, so each list holds only what this push opened.
    tapPush({{"pushType", c.pushType}}, c.state);
    EXPECT_EQ(pushed(), c.opened);
  }
}

TEST_F(RoutingTest, CampaignAddressesOpenTrustedPagesWithATicket) {
  logIn();
  // Pages under the peer's portal count as trusted and get a ticket; the ticket replies are
  // numbered in order, TU1-1 to TU1-4.
  const std::string page = peer().portalUrl() + "/app/page.htm";
  struct Case {
    std::string address, title;
    std::optional<std::string> opened;  // none: nothing opens
  } cases[] = {
      {page, "活动", page + "?token=TU1-1"},
      {page + "?a=1", "活动", page + "?a=1&token=TU1-2"},
      {page + "?q=%E4%BD%A0 x", "活动", page + "?q=%E4%BD%A0%20x&token=TU1-3"},
      {page, "", std::nullopt},
      {"流量营销", "", peer().portalUrl() + "/app/traffic.htm?token=TU1-4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    // appendTicket adds "?token=" or "&token=" to suit the existing query and escapes the space in
    // the third case to "%20"; an empty title opens nothing.
    tapPush({{"地址", c.address}, {"标题", c.title}});
    auto top = browser();
    if (!c.opened) {
      EXPECT_FALSE(top);
      continue;
    }
    ASSERT_TRUE(top);
    EXPECT_EQ(top->url, *c.opened);
  }
  // The ticket request carries the logged-in user's ids and a signature the peer accepts.
  const auto last = http().lastRequest("/qmr/api/createTicket.htm");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->signature, peer::SignatureOutcome::Accepted);
  EXPECT_EQ(last->param("accountId"), "a1000000000000000000000000000001");
  EXPECT_EQ(last->param("userId"), "U1");

  // Another host opens with its title and no ticket request.
  const size_t requests = http().requestCount("/qmr/api/createTicket.htm");
  tapPush({{"地址", "https://elsewhere.example/x"}, {"标题", "外部"}});
  auto top = browser();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->url, "https://elsewhere.example/x");
  EXPECT_EQ(http().requestCount("/qmr/api/createTicket.htm"), requests);

  // Only the number 1 counts.
  for (const Json& reply :
       {Json{{"result", "1"}, {"ticket", "T"}}, Json{{"result", 0}, {"message", "no"}}}) {
    // Each reply is used once: a result given as text and a zero result both leave the page
    // closed.
    http().replyOnce("POST", "/qmr/api/createTicket.htm", peer::Reply::json(reply));
    tapPush({{"地址", page}, {"标题", "活动"}});
    EXPECT_FALSE(browser());
  }
  // Marker words.
  tapPush({{"地址", "流量大派送"}});
  EXPECT_EQ(pushed(), std::vector<std::string>{"ActivitysViewController"});
  tapPush({{"地址", "精彩活动"}});
  EXPECT_EQ(pushed(), std::vector<std::string>{"ColumnListViewController"});
  // An unknown word is ignored.
  tapPush({{"地址", "别的"}});
  EXPECT_TRUE(pushed().empty());
}

TEST_F(RoutingTest, LinksByModuleForVisitorsAndUsers) {
  // countPosts tallies each post of the camera notification, which a visitor's link triggers
  // without any login.
  auto& camera = countPosts(MainControllerV2::kCameraNotification);
  // Visitors: the camera, DudOz and share act; the rest asks for a login.
  openLink("module=camera");
  EXPECT_EQ(camera, 1u);
  openLink("module=DudOz&type=DG");
  openLink("module=DudOz&type=TY");
  // An unknown DudOz type makes no call, so only two are recorded; the second acts on the first
  // tab's controller.
  openLink("module=DudOz&type=XX");
  ASSERT_EQ(DudOzUtils::calls().size(), 2u);
  EXPECT_EQ(DudOzUtils::calls()[1].operation, "clickPzst");
  EXPECT_EQ(DudOzUtils::calls()[1].host.lock(), frame->viewControllers()[0]);
  // Any other module from a visitor opens the login screen instead.
  openLink("module=hotPost");
  EXPECT_EQ(pushed(), std::vector<std::string>{"LoginViewController"});
  nav->popTo(frame, false);

  logIn();
  // Rebuilt after the login so the frame reads the new user; tapping tab 3 sets the current index
  // that the circle check below expects to stay unchanged.
  frame->setupMainController();
  ui::driver::tapTab(frame, 3);
  struct Case {
    const char* query;
    std::vector<std::string> opened;
  } cases[] = {
      {"module=hotPost", {"HotPostViewController"}},
      {"module=activityWinner&content=%E5%A5%BD", {"ShareController"}},
      {"module=renrenShare", {"ContactViewController"}},
      {"module=unknown", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    openLink(c.query);
    if (std::string(c.query).find("activityWinner") != std::string::npos) {
      auto card = std::dynamic_pointer_cast<ShareController>(nav->topViewController());
      ASSERT_TRUE(card);
      // The card stores the link's content still encoded and decodes it only for its label.
      EXPECT_EQ(card->content, "%E5%A5%BD");  // as the link gave it
      ASSERT_TRUE(card->layout());
      EXPECT_EQ(card->layout()->contentLabel->text, "好");  // decoded for display only
    }
    if (std::string(c.query).find("renrenShare") != std::string::npos) {
      // The contacts screen is pushed animated, so the transition is run before the top screen is
      // read.
      advance(ui::kTransitionSeconds);
      auto contacts = std::dynamic_pointer_cast<ContactViewController>(nav->topViewController());
      ASSERT_TRUE(contacts);
      EXPECT_EQ(contacts->showType, 4);
    }
    EXPECT_EQ(pushed(), c.opened);
  }
  // circle: straight to tab 2, titles and button as they were.
  const auto title = frame->navigationTitle();
  openLink("module=circle");
  // circle selects tab 2 directly and bypasses the frame's own selection path, so currentIndex
  // stays 3 and the title and tab 3's item keep what the earlier tap gave them.
  EXPECT_EQ(frame->selectedIndex(), 2u);
  EXPECT_EQ(frame->currentIndex(), 3u);
  EXPECT_EQ(frame->navigationTitle(), title);
  EXPECT_EQ(frame->viewControllers()[3]->tabBarItem().title, "");
}

TEST_F(RoutingTest, ActivityWorkLinksActOnlyForTheirUser) {
  // The content mixes an escaped "<br>" and a literal one, and both must become line breaks.
  const std::string link =
      "module=epEntry&userId=U1&canUseType=1,2&uuid=w1&type=2&imgNum=4&videoNum=1&group=2"
      "&httpPre=http://h/&content=%E7%AC%AC%E4%B8%80%3Cbr%3E%E7%AC%AC%E4%BA%8C<br>end";
  // A visitor is sent to the login screen before the user id is compared.
  openLink(link);  // a visitor logs in first
  EXPECT_EQ(pushed(), std::vector<std::string>{"LoginViewController"});
  nav->popTo(frame, false);
  logIn("2", "U2");
  // A user whose two ids both differ from the link's opens nothing.
  openLink(link);
  EXPECT_TRUE(pushed().empty());
  // An empty userId is refused before anything else.
  openLink("module=epEntry&userId=&uuid=w1");
  EXPECT_TRUE(pushed().empty());
  logIn("2", "U1");
  openLink(link);
  // The editor is pushed without animation, so it is on top at once.
  auto editor = std::dynamic_pointer_cast<EntryEditViewController>(nav->topViewController());
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->userId, "U1");
  EXPECT_EQ(editor->types, "1,2");
  EXPECT_EQ(editor->type, 2);
  EXPECT_EQ(editor->imageCount, 4);
  EXPECT_EQ(editor->videoCount, 1);
  EXPECT_EQ(editor->group, 2);
  EXPECT_EQ(editor->httpPre, "http://h/");
  EXPECT_EQ(editor->uuid, "w1");
  EXPECT_EQ(editor->content, "第一\n第二\nend");
  // The link may name the record's account id as well.
  nav->popTo(frame, false);
  // The record's account id matches as well as its user id; without a uuid only the id and the
  // types are set.
  openLink("module=epEntry&userId=a1000000000000000000000000000001&canUseType=1");
  EXPECT_EQ(pushed(), std::vector<std::string>{"EntryEditViewController"});
}

TEST_F(RoutingTest, ShareLinksDecodeAndPickTheirSheet) {
  test::InstalledFake<platform::ShareKit, platform::RecordingShareKit> installed;
  auto& kit = *installed;
  kit.clear();
  // A "+" survives decoding as a literal plus, and the escaped URL decodes back to its slashes.
  openLink("module=share&type=weixin&content=%E7%A5%9D+a&title=T&url=http%3A%2F%2Fx%2Fy");
  openLink("module=share&content=c&title=t&url=u&imageUrl=http%3A%2F%2Fi");
  // An empty title and a content that cannot be decoded each drop their share, which leaves two
  // recorded requests.
  openLink("module=share&content=c&title=&url=u");
  openLink("module=share&content=%ZZ&title=t&url=u");  // an invalid escape counts as absent
  ASSERT_EQ(kit.requests().size(), 2u);
  // The red-packet sheet has three targets and the third-party sheet six; only the second link
  // gave an image.
  EXPECT_EQ(kit.requests()[0].sheet.targets.size(), 3u);  // the red-packet sheet
  EXPECT_EQ(kit.requests()[0].text, "祝+a");
  EXPECT_EQ(kit.requests()[0].url, "http://x/y");
  EXPECT_FALSE(kit.requests()[0].imageUrl);
  EXPECT_EQ(kit.requests()[1].sheet.targets.size(), 6u);  // the web-page sheet
  EXPECT_EQ(kit.requests()[1].imageUrl, "http://i");
}

class GreetingTest : public RoutingTest {
 protected:
  static std::shared_ptr<LoginedUser> user() { return LoginedUser::getLoginedUser(); }
  // The device's local time (Beijing in tests) as the loop's clock.
  void at(const std::string& local) {
    // Reads the local time as if it were UTC, then subtracts the eight-hour offset to get the real
    // instant: "2016-02-01 00:00:00.000" local becomes 16:00 on 31 January UTC.
    auto utc = DateUtils::string2DateUTC(local, "yyyy-MM-dd HH:mm:ss.SSS");
    ASSERT_TRUE(utc);
    loop().useManualClock(*utc - std::chrono::hours(8));
  }
};

TEST_F(GreetingTest, WindowLengthTargetAndConfirmation) {
  logIn();
  const std::string hello = "module=wechat&content=%E6%96%B0%E5%B9%B4%E5%BF%AB%E4%B9%90";
  // The four edges sit one millisecond on either side of each bound, which shows that both bounds
  // count as inside the window.
  struct Edge {
    const char* time;
    const char* toast;  // "" inside the window
  } edges[] = {{"2016-01-31 23:59:59.999", "活动还未开始"},
               {"2016-02-01 00:00:00.000", ""},
               {"2016-02-08 23:59:59.999", ""},
               {"2016-02-09 00:00:00.000", "活动已经结束"}};
  for (const auto& e : edges) {
    SCOPED_TRACE(e.time);
    at(e.time);
    // toastsSince counts only toasts shown after this point, so each edge sees only its own.
    const size_t from = hudCount();
    openLink(hello);
    EXPECT_EQ(toastsSince(from),
              *e.toast ? std::vector<std::string>{e.toast} : std::vector<std::string>{});
    EXPECT_EQ(ui::AlertView::visibleAlerts().size(), *e.toast ? 0u : 1u);
    // Each confirmation is cancelled so that the next edge starts with no alert.
    for (auto& a : ui::AlertView::visibleAlerts()) a->press(a->cancelButtonIndex());
  }

  at("2016-02-05 12:00:00.000");
  const std::string u25 = std::string(24, 'a') + "%E5%A5%BD";     // 25 units
  const std::string u26 = std::string(24, 'a') + "%F0%9F%98%80";  // 24 + a surrogate pair
  // 26 UTF-16 units are refused before any alert appears; 25 pass and show the decoded text, with
  // the cancel button first.
  openLink("module=wechat&content=" + u26);
  EXPECT_EQ(lastToast(), "祝福语不能超过25字");
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  openLink("module=wechat&content=" + u25);
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  auto alert = ui::AlertView::top();
  EXPECT_EQ(alert->message, std::string(24, 'a') + "好");
  EXPECT_EQ(alert->buttons(), (std::vector<std::string>{"取消", "发送"}));
  // Cancelled: nothing is stored or sent.
  alert->press(alert->cancelButtonIndex());
  EXPECT_FALSE(MsgDetailDao::getLastMsgByAccountId(user()->accountId, std::string("C1")));

  // No class: the toast; without a connection the send is refused with its toast.
  auto user = LoginedUser::getLoginedUser();
  // An empty class list gives the toast before any alert.
  user->classId = "";
  openLink(hello);
  EXPECT_EQ(lastToast(), "用户未登录或者无关联班级");
  // With two classes the first one is the target; no message connection is set up here, so the
  // confirmed send is refused.
  user->classId = "C7,C8";
  openLink(hello);
  alert = ui::AlertView::top();
  ASSERT_TRUE(alert);
  alert->press(alert->firstOtherButtonIndex());
  EXPECT_EQ(lastToast(), "祝福消息发送失败！");
}

}  // namespace
}  // namespace ql

namespace ql {
namespace {

TEST_F(GreetingTest, AConfirmedGreetingReachesTheClassGroup) {
  auto user = logIn();
  const std::string group = "g3010100000000000000000000000001";  // ids on the wire are 32 long
  user->classId = group + ",g3010100000000000000000000000002";
  auto& mng = MsgClientMng::sharedMsgClientMng();
  // The message server accepts the login, and the test waits until the client is ready so that the
  // send can go out.
  msgServer().setLoginResult(0);
  ASSERT_TRUE(mng.initByUserName(*user->accountId, SecurityUtils::md5HexDigest(*user->accountId)));
  ASSERT_TRUE(runUntil([&] { return msgServer().readyCount() == 1; }));
  // A local time inside the greeting window.
  at("2016-02-03 09:00:00.000");
  openLink("module=wechat&content=%E6%96%B0%E5%B9%B4%E5%BF%AB%E4%B9%90");
  auto alert = ui::AlertView::top();
  ASSERT_TRUE(alert);
  alert->press(alert->firstOtherButtonIndex());
  // Waits until the server receives the message: the first class id is its receiver, the decoded
  // greeting is its content, and the copy kept locally is marked as outgoing.
  ASSERT_TRUE(runUntil([&] { return msgServer().chat().messages().size() == 1; }));
  const auto got = msgServer().chat().messages()[0];
  EXPECT_EQ(got.msgType, 16);
  EXPECT_EQ(got.toType, 2);
  EXPECT_EQ(got.toId, group);
  EXPECT_EQ(got.content, "新年快乐");
  EXPECT_EQ(got.fromAccountId, user->accountId);
  auto stored = MsgDetailDao::getLastMsgByAccountId(user->accountId, group);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->msgType, 16);
  EXPECT_TRUE(stored->isOut);
}

TEST_F(GreetingTest, LogsHoldNoTicketGreetingOrAddress) {
  const auto file = sandboxRoot() / "log.txt";
  // All log output of the test goes to this file until the redirect is cleared.
  ASSERT_TRUE(platform::Logger::redirectToFile(file.string()));
  logIn();
  at("2016-02-05 12:00:00.000");
  const std::string page = peer().portalUrl() + "/app/secret-page.htm";
  // The trusted page's query, the link's greeting and ticket, and an extra push field all pass
  // through code that logs.
  tapPush({{"地址", page + "?k=secret-address"}, {"标题", "活动"}});
  ASSERT_TRUE(browser());
  openLink("module=wechat&content=%E6%82%84%E6%82%84%E8%AF%9D&ticket=T-link-secret");
  for (auto& a : ui::AlertView::visibleAlerts()) a->press(a->firstOtherButtonIndex());
  application->setApplicationState(platform::ApplicationState::Inactive);
  application->receiveRemoteNotification({{"pushType", "WECHAT"}, {"秘密", "push-secret"}});
  // Runs the loop once so the push is handled before the log is closed.
  loop().poll();
  platform::Logger::redirectToFile("");
  const std::string log = platform::readFile(file).value_or("");
  ASSERT_FALSE(log.empty());
  for (const char* secret :
       {"TU1-", "T-link-secret", "悄悄话", "%E6%82%84", "secret-address", "push-secret"}) {
    // The failure message shows up to 300 characters before the hit; gtest builds it only on
    // failure, when at is a real position.
    const auto at = log.find(secret);
    EXPECT_EQ(at, std::string::npos) << secret << ": " << log.substr(at > 300 ? at - 300 : 0, 400);
  }
  // The link's shape stays readable: its kind shows, its greeting and ticket do not.
  EXPECT_NE(log.find("module=wechat&content=***&ticket=***"), std::string::npos) << log;
}

}  // namespace
}  // namespace ql
