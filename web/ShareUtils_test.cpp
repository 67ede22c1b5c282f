/*
 * Tests the share service against a recording share kit and the test peer. It checks the order of
 * launch registration, which keys each target gets, that configured keys replace the defaults, and
 * that no secret reaches the log. It checks that every sheet builds its texts, per-target entries,
 * picture, targets and anchor from its table row. It also checks that the client sheet fires its
 * template request without waiting, that alerts appear for success and failure only, and that the
 * red-packet page opens once per sheet, after a success only, with the user id escaped.
 */
#include "web/ShareUtils.h"

#include <gtest/gtest.h>

#include "foundation/BrowserScreen.h"
#include "platform/config/Config.h"
#include "platform/http/HttpTransport.h"
#include "platform/services/ShareKit.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "store/LoginedUser.h"
#include "testing/InstalledFake.h"
#include "testing/LogCapture.h"
#include "testing/ScreenFixture.h"
#include "testpeer/DemoSchool.h"

namespace ql {
namespace {

using platform::SharePicture;
using platform::ShareState;
using platform::ShareTarget;

// The full target list, in the kit's order; every sheet except the red packet offers it.
const std::vector<ShareTarget> kAll = {ShareTarget::WechatSession, ShareTarget::WechatTimeline,
                                       ShareTarget::Sms,           ShareTarget::QQ,
                                       ShareTarget::QZone,         ShareTarget::SinaWeibo};
// The red-packet sheet's narrower list: both WeChat targets and SMS.
const std::vector<ShareTarget> kWechatAndSms = {ShareTarget::WechatSession,
                                                ShareTarget::WechatTimeline, ShareTarget::Sms};
// The default app secrets the connections should carry; the log check looks for each of them.
const char* kSecrets[] = {"b4eb3becef691061d02ede6d760927a2", "e0e99004653d10275c988fb712555fd7",
                          "1c7f5d03b6a94e28f0d3c71b5a96e4a0"};

class ShareUtilsTest : public test::PeerScreenFixture {
 protected:
  void SetUp() override {
    test::PeerScreenFixture::SetUp();
    kit().clear();  // the launch registered the targets
  }
  platform::RecordingShareKit& kit() { return *kit_; }
  static ShareUtils& share() { return ShareUtils::shareShareUtils(); }
  // Sheet addresses are built from the configured portal, which here is the peer's portal base.
  std::string portal() { return peer().portalUrl(); }
  // Installed before the fixture's launch, which registers the app with it.
  test::InstalledFake<platform::ShareKit, platform::RecordingShareKit> kit_;
  // Makes a logged-in user on the peer's known account, so signed requests and the red-packet
  // query carry these values.
  static void logIn(const std::string& userId) {
    auto u = std::make_shared<LoginedUser>();
    u->accountId = peer::kLiId;
    u->userId = userId;
    u->ownerType = "3";
    u->autoLogin = "true";
    LoginedUser::setLoginedUser(u);
  }
};

TEST_F(ShareUtilsTest, RegistersTheAppAndConnectsTheTargetsFromConfiguration) {
  test::LogCapture log;
  // shareShareUtils hands back the same instance on every call.
  EXPECT_EQ(&ShareUtils::shareShareUtils(), &share());
  share().initSharePlatforms();
  // The six connections follow the order of the table in initializePlat, and the orientation mask
  // and QZone setting come only after them.
  EXPECT_EQ(kit().operations(),
            (std::vector<std::string>{
                "registerApp", "connect SinaWeibo web", "connect SinaWeibo weiboApp", "connect Sms",
                "connect QZone qqApi", "connect WechatSession wechatApi", "connect QQ qqApi",
                "setInterfaceOrientationMask", "setQZoneWebAuthorisation"}));
  EXPECT_EQ(kit().appKey(), "4b19e3a6f25d");
  const auto& c = kit().connections();
  ASSERT_EQ(c.size(), 6u);
  // Both Weibo connections share one key, secret and redirect. With no redirect configured, the
  // redirect falls back to the portal base.
  for (int i : {0, 1}) {
    EXPECT_EQ(c[i].appKey, "5093716264");
    EXPECT_EQ(c[i].appSecret, kSecrets[0]);
    EXPECT_EQ(c[i].redirectUri, portal());  // the portal base
  }
  // SMS connects with no key, secret or redirect at all.
  EXPECT_EQ(c[2].appKey + c[2].appSecret + c[2].redirectUri, "");
  EXPECT_EQ(c[3].appKey, "738904617");
  EXPECT_EQ(c[3].appSecret, kSecrets[1]);
  EXPECT_EQ(c[4].appKey, "wx63bb7da00077c1d6");
  EXPECT_EQ(c[4].appSecret, kSecrets[2]);
  EXPECT_EQ(c[5].appKey, "738904617");
  // QQ reuses QZone's app id but connects without a secret.
  EXPECT_EQ(c[5].appSecret, "");
  EXPECT_EQ(kit().interfaceOrientationMask(), 30);
  EXPECT_EQ(share().interfaceOrientationMask(), 30);
  EXPECT_TRUE(kit().qzoneWebAuthorisation());

  // A deployment's own keys and redirect address replace the defaults.
  auto& config = platform::Config::shared();
  config.set(ShareUtils::kWechatAppSecretKey, "deployment-secret");
  config.set(ShareUtils::kWeiboRedirectUriKey, "https://deploy.example/cb");
  kit().clear();
  // initializePlat on its own reconnects and reads the configuration afresh, so the new values
  // land in the same table positions.
  share().initializePlat();
  EXPECT_EQ(kit().connections()[4].appSecret, "deployment-secret");
  EXPECT_EQ(kit().connections()[0].redirectUri, "https://deploy.example/cb");

  // The captured log also covers a client sheet and its server request before the secret check.
  share().initShareActionSheet(nullptr);
  ASSERT_TRUE(settle());
  // The production kit logs each connection, never a secret.
  platform::ShareKit::setShared(nullptr);
  share().initSharePlatforms();
  const std::string text = log.text();
  EXPECT_NE(text.find("share target connected"), std::string::npos);
  // The captured text may hold none of the default secrets and not the deployment's either.
  for (const char* secret : kSecrets) EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  EXPECT_EQ(text.find("deployment-secret"), std::string::npos);
}

TEST_F(ShareUtilsTest, EverySheetBuildsItsContentEntriesAndAnchor) {
  const auto anchor = std::make_shared<ui::View>();
  // The app's logo is used whenever a sheet doesn't take the caller's picture, or the caller gives
  // none or an empty one.
  const SharePicture logo = SharePicture::resource("logo100", "png");
  const SharePicture given = SharePicture::address("http://127.0.0.1/pic.png");
  const std::string download = portal() + "/shareH5.html";
  const std::string freeTraffic = portal() + "/liuliang/shareH5.html";
  const std::string downloadMoments = "青萝学全面升级啦，全新界面，全新体验，快来下载!";
  struct Case {
    const char* name;
    std::function<void()> call;
    const std::vector<ShareTarget>* targets;
    std::string text, title, link, moments;
    SharePicture picture;
    std::optional<std::string> sms;
    bool anchored;
  };
  auto& s = share();
  // In each case, sms is the SMS entry's text. It appears only for a web-page sheet with a
  // non-empty link, as the content, two spaces, the activity label and the link.
  const std::vector<Case> cases = {
      {"client", [&] { s.initShareActionSheet(anchor); }, &kAll,
       "青萝学全面升级！来体验使用客户端发作业、发通知、班级群聊、拨打电话吧！还有更多精彩教辅内容"
       "为"
       "您提供便捷！iOS客户端下载地址：" +
           download,
       "岭北青萝学", download, downloadMoments, logo, std::nullopt, true},
      {"invite", [&] { s.initShareActionSheet4Invite(anchor, "邀请码：E1"); }, &kAll, "邀请码：E1",
       "岭北青萝学", portal() + "/ty/shareH5.html", downloadMoments, logo, std::nullopt, true},
      {"free traffic", [&] { s.initShareActionSheet4Liuliang(anchor, "送流量"); }, &kAll, "送流量",
       "岭北青萝学", freeTraffic,
       "我抢到免费流量啦！青萝学客户端正在免费送流量，手慢了可就送完了，赶紧的!", logo,
       std::nullopt, true},
      {"titled", [&] { s.initShareActionSheet(anchor, "朋友圈标题", "内容"); }, &kAll, "内容",
       "岭北青萝学", freeTraffic, "朋友圈标题", logo, std::nullopt, true},
      {"web page",
       [&] { s.initShareActionSheet4ThirdPart(anchor, "内容", "标题", "http://x/a", {}); }, &kAll,
       "内容", "标题", "http://x/a", "内容", logo, "内容  活动地址：http://x/a", false},
      {"web page, empty picture and link",
       [&] { s.initShareActionSheet4ThirdPart(anchor, "内容", "标题", "", ""); }, &kAll, "内容",
       "标题", "", "内容", logo, std::nullopt, false},
      {"web page with a picture",
       [&] { s.initShareActionSheet4ThirdPart(nullptr, "c", "t", "u", given.url); }, &kAll, "c",
       "t", "u", "c", given, "c  活动地址：u", false},
      {"red packet", [&] { s.initShareActionSheet4RedPacket(anchor, "c", "t", "u", given.url); },
       &kWechatAndSms, "c", "t", "u", "c", given, std::nullopt, false},
      {"red packet, no picture",
       [&] { s.initShareActionSheet4RedPacket(anchor, "c", "t", "u", std::nullopt); },
       &kWechatAndSms, "c", "t", "u", "c", logo, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing before each call keeps the single-request check about this call's sheet alone.
    kit().clear();
    c.call();
    ASSERT_EQ(kit().requests().size(), 1u);
    const auto& sheet = kit().requests()[0].sheet;
    EXPECT_EQ(sheet.targets, *c.targets);
    EXPECT_EQ(sheet.content.text, c.text);
    EXPECT_EQ(sheet.content.defaultText, c.text);
    EXPECT_EQ(sheet.content.description, c.text);
    EXPECT_EQ(sheet.content.title, c.title);
    EXPECT_EQ(sheet.content.url, c.link);
    // The common content never carries a picture; pictures go only on the four per-target entries.
    EXPECT_EQ(sheet.content.picture, std::nullopt);
    EXPECT_EQ(sheet.content.mediaType, platform::ShareMediaType::WebPage);
    // Moments has its own title; the other targets take the common one.
    ASSERT_TRUE(sheet.entry(ShareTarget::WechatTimeline));
    EXPECT_EQ(sheet.entry(ShareTarget::WechatTimeline)->title, c.moments);
    for (auto t : {ShareTarget::WechatTimeline, ShareTarget::WechatSession, ShareTarget::QQ,
                   ShareTarget::QZone}) {
      ASSERT_TRUE(sheet.entry(t)) << platform::shareTargetName(t);
      EXPECT_EQ(sheet.entry(t)->picture, c.picture) << platform::shareTargetName(t);
      // Only Moments overrides the title, so for the other three entries the title is unset.
      if (t != ShareTarget::WechatTimeline) {
        EXPECT_EQ(sheet.entry(t)->title, std::nullopt);
      }
    }
    // Sina Weibo has no entry, so it takes the common content without a picture.
    EXPECT_FALSE(sheet.entry(ShareTarget::SinaWeibo));
    const auto* sms = sheet.entry(ShareTarget::Sms);
    EXPECT_EQ(sms ? sms->text : std::nullopt, c.sms);
    // Only the client, invite and the two free-traffic sheets keep the anchor. The web-page and
    // red-packet sheets drop it even when one is passed.
    EXPECT_EQ(sheet.anchor.lock(), c.anchored ? anchor : nullptr);
    // show never sets these fields, so they keep the sheet's defaults.
    EXPECT_TRUE(sheet.statusBarNotices);
    EXPECT_FALSE(sheet.authorisationOptions || sheet.shareOptions);
  }
}

TEST_F(ShareUtilsTest, ClientSheetAsksForTheInvitationTemplateWithoutWaiting) {
  logIn("20002");
  // The template request gets a server error, and that failure must stay silent.
  http().setFault("POST", "/api/getClientInvite.htm", {peer::Fault::Kind::Status500});
  share().initShareActionSheet(nullptr);
  // The sheet is already requested before the server has answered.
  EXPECT_EQ(kit().requests().size(), 1u);  // shown before any answer
  ASSERT_TRUE(waitForRequests("/api/getClientInvite.htm", 1));
  ASSERT_TRUE(settle());
  const auto asked = http().lastRequest("/api/getClientInvite.htm");
  // The request carries type 2 and the logged-in account, and the peer accepts its signature.
  EXPECT_EQ(asked->param("type"), "2");
  EXPECT_EQ(asked->param("accountId"), peer::kLiId);
  EXPECT_EQ(asked->signature, peer::SignatureOutcome::Accepted);
  // The failed answer neither shows a second sheet nor raises an alert or toast.
  EXPECT_EQ(kit().requests().size(), 1u);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  EXPECT_TRUE(toasts().empty());
}

TEST_F(ShareUtilsTest, AlertsReportSuccessAndFailureOnly) {
  struct Case {
    ShareState state;
    std::string error;
    std::optional<std::pair<std::string, std::string>> alert;  // title, message
  } cases[] = {
      {ShareState::Begin, "", std::nullopt},
      {ShareState::Success, "", std::pair<std::string, std::string>{"分享成功", ""}},
      {ShareState::Fail, "网络不可用",
       std::pair<std::string, std::string>{"分享失败", "失败描述：网络不可用"}},
      {ShareState::Cancel, "", std::nullopt},
  };
  // Screens are counted first, so the end can show that neither alert handler pushed a page.
  const size_t screens = nav->viewControllers().size();
  share().initShareActionSheet4Invite(nullptr, "邀请");
  share().initShareActionSheet4ThirdPart(nullptr, "c", "t", "u", std::nullopt);
  // Both sheets use the alert handler, and each is answered by its index in every state.
  for (size_t sheet : {0u, 1u}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(static_cast<int>(c.state));
      // Begin and Cancel show nothing. Fail shows the failure prefix followed by the kit's error
      // as its message.
      ASSERT_TRUE(kit().respond(sheet, ShareTarget::WechatSession, c.state, c.error));
      const auto shown = ui::AlertView::visibleAlerts();
      ASSERT_EQ(shown.size(), c.alert ? 1u : 0u);
      if (!c.alert) continue;
      EXPECT_EQ(shown[0]->title, c.alert->first);
      EXPECT_EQ(shown[0]->message, c.alert->second);
      EXPECT_EQ(shown[0]->buttons(), std::vector<std::string>{"OK"});
      // Dismissing the alert lets the next case start with none visible.
      shown[0]->press(0);
    }
  }
  // Waiting out a transition lets any push finish before the stack is counted.
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(nav->viewControllers().size(), screens);  // nothing opened
}

TEST_F(ShareUtilsTest, RedPacketPageOpensOnceAfterASuccessfulShare) {
  auto frame = pushMainFrame();
  // Collects the address of every browser screen on the stack, in stack order.
  auto pages = [&] {
    std::vector<std::string> out;
    for (const auto& vc : nav->viewControllers()) {
      if (auto b = std::dynamic_pointer_cast<BrowserScreen>(vc)) out.push_back(b->url);
    }
    return out;
  };
  const std::string page = portal() + "/app/getRedPacket.htm";
  // The query always holds userId, backMain=1 and source=2 in that order. A visitor's userId is
  // empty, and reserved characters are escaped so that "a&b=c" stays one value.
  struct Case {
    const char* name;
    std::optional<std::string> userId;  // none: a visitor
    std::string query;
  } cases[] = {
      {"user", "20002", "?userId=20002&backMain=1&source=2"},
      {"visitor", std::nullopt, "?userId=&backMain=1&source=2"},
      {"odd id", "a&b=c", "?userId=a%26b%3Dc&backMain=1&source=2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Returning to the frame pops the page an earlier case pushed, so each case sees only its own
    // page.
    nav->popTo(frame, false);
    // Logging out first keeps the previous case's user out of a visitor case.
    LoginedUser::logout();
    if (c.userId) logIn(*c.userId);
    share().initShareActionSheet4RedPacket(nullptr, "新年快乐", "祝福", "http://x/y", {});
    // Begin, cancel and fail open nothing, and unlike the alert handler they show no alert either.
    for (auto state : {ShareState::Begin, ShareState::Cancel, ShareState::Fail}) {
      kit().respond(ShareTarget::WechatSession, state, "e");
    }
    // The transition is waited out before the stack is read, so a push would already show.
    advance(ui::kTransitionSeconds);
    EXPECT_TRUE(pages().empty());
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    // Two successes on one sheet still open a single page, because every call of the handler
    // shares its opened flag.
    kit().respond(ShareTarget::WechatTimeline, ShareState::Success);
    kit().respond(ShareTarget::WechatTimeline, ShareState::Success);
    advance(ui::kTransitionSeconds);
    EXPECT_EQ(pages(), std::vector<std::string>{page + c.query});
  }
  // A second sheet opens its own page.
  share().initShareActionSheet4RedPacket(nullptr, "c", "t", "u", {});
  // A fresh sheet has its own flag, so its first success adds a page next to the one left by the
  // last case.
  kit().respond(ShareTarget::Sms, ShareState::Success);
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(pages().size(), 2u);
}

}  // namespace
}  // namespace ql
