#include "web/ShareUtils.h"

#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/CompatibilityUtil.h"
#include "foundation/SimpleTask.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/TavuAppUtils.h"
#include "platform/config/Config.h"
#include "platform/loop/MainLoop.h"
#include "platform/services/ShareKit.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "store/LoginedUser.h"

namespace ql {

namespace {

using platform::ShareState;
using platform::ShareTarget;

constexpr const char* kBrandTitle = "岭北青萝学";
constexpr const char* kClientText =
    "青萝学全面升级！来体验使用客户端发作业、发通知、班级群聊、拨打电话吧！还有更多精彩教辅内容为"
    "您提供便捷！iOS客户端下载地址：";
constexpr const char* kDownloadMoments = "青萝学全面升级啦，全新界面，全新体验，快来下载!";
constexpr const char* kFreeTrafficMoments =
    "我抢到免费流量啦！青萝学客户端正在免费送流量，手慢了可就送完了，赶紧的!";
constexpr const char* kDownloadPage = "/shareH5.html";
constexpr const char* kInvitePage = "/ty/shareH5.html";
constexpr const char* kFreeTrafficPage = "/liuliang/shareH5.html";

// What a sheet's caller handed over.
struct Args {
  std::string content, title, url;
  std::optional<std::string> imageUrl;
};

enum class Arg { None, Content, Title, Url };

// One text of a sheet: fixed words, then one of the caller's texts, then a portal page's address.
struct Text {
  const char* fixed = "";
  Arg arg = Arg::None;
  const char* portalPage = nullptr;

  std::string of(const Args& a) const {
    std::string out = fixed;
    if (arg == Arg::Content) out += a.content;
    if (arg == Arg::Title) out += a.title;
    if (arg == Arg::Url) out += a.url;
    if (portalPage)
      out += platform::Config::shared().string(platform::Config::kPortal) + portalPage;
    return out;
  }
};

enum class Handler { Alerts, RedPacketPage };

const std::vector<ShareTarget> kAllTargets = {
    ShareTarget::WechatSession, ShareTarget::WechatTimeline, ShareTarget::Sms, ShareTarget::QQ,
    ShareTarget::QZone,         ShareTarget::SinaWeibo};
const std::vector<ShareTarget> kRedPacketTargets = {ShareTarget::WechatSession,
                                                    ShareTarget::WechatTimeline, ShareTarget::Sms};

// A sheet's texts, how it reports, its picture and its targets. Unset fields are the common case.
struct SheetRow {
  Text text, title, link, momentsTitle;
  bool anchored = false;
  Handler handler = Handler::Alerts;
  // The caller's picture address when it gives one, else the app's own picture.
  bool callerPicture = false;
  // SMS gets the content followed by the page's address.
  bool smsWithLink = false;
  const std::vector<ShareTarget>* targets = &kAllTargets;
};

constexpr Text kContentArg{"", Arg::Content}, kTitleArg{"", Arg::Title}, kUrlArg{"", Arg::Url};
constexpr Text kBrand{kBrandTitle};
// The client's words run straight into the download page's address.
constexpr Text kClientWords{kClientText, Arg::None, kDownloadPage};
constexpr Text page(const char* path) { return {"", Arg::None, path}; }

enum class Sheet { Client, Invite, FreeTraffic, TitledFreeTraffic, WebPage, RedPacket };

// One row per sheet, indexed by Sheet: text, title, link, Moments title, anchored, handler,
// caller's picture, SMS with link, targets.
const SheetRow kSheets[] = {
    {kClientWords, kBrand, page(kDownloadPage), {kDownloadMoments}, true},
    {kContentArg, kBrand, page(kInvitePage), {kDownloadMoments}, true},
    {kContentArg, kBrand, page(kFreeTrafficPage), {kFreeTrafficMoments}, true},
    {kContentArg, kBrand, page(kFreeTrafficPage), kTitleArg, true},
    {kContentArg, kTitleArg, kUrlArg, kContentArg, false, Handler::Alerts, true, true},
    {kContentArg, kTitleArg, kUrlArg, kContentArg, false, Handler::RedPacketPage, true, false,
     &kRedPacketTargets},
};
static_assert(std::size(kSheets) == static_cast<size_t>(Sheet::RedPacket) + 1);

void showAlert(const std::string& title, const std::string& message) {
  ui::AlertView::make(title, message, nullptr, std::string("OK"))->show();
}

void alertOutcome(ShareTarget, ShareState state, const std::string& error) {
  if (state == ShareState::Success) showAlert(ShareUtils::kSuccessTitle, "");
  if (state == ShareState::Fail) {
    showAlert(ShareUtils::kFailureTitle, ShareUtils::kFailurePrefix + error);
  }
}

void openRedPacketPage() {
  // The frontmost screen's first child is the stack the page goes on.
  std::shared_ptr<ui::NavigationController> nav;
  if (auto top = CompatibilityUtil::getCurrentViewController()) {
    const auto children = top->visibleChildren();
    if (!children.empty()) nav = std::dynamic_pointer_cast<ui::NavigationController>(children[0]);
  }
  if (!nav) nav = AppDelegate::getNavController();
  // A record left behind by a logout is no logged-in user.
  auto user = LoginedUser::isLogined() ? LoginedUser::getLoginedUser() : nullptr;
  // "userId" only names who claims; the portal must check the claim against the user's own
  // session and never hand out a red packet on this value alone.
  const std::string url = TavuApiHttpUrlString::urlWithQuery(
      platform::Config::shared().string(platform::Config::kPortal) + ShareUtils::kRedPacketPath,
      {{"userId", user ? user->userId.value_or("") : ""}, {"backMain", "1"}, {"source", "2"}});
  TavuAppUtils::pushBrowserController(nav, url);
}

platform::ShareKit::ResultHandler handlerFor(Handler handler) {
  if (handler == Handler::Alerts) return alertOutcome;
  // The page opens once per sheet and only for a share that went through: the kit reports the
  // beginning as well, and a cancelled or failed share has nothing to claim.
  auto opened = std::make_shared<bool>(false);
  return [opened](ShareTarget, ShareState state, const std::string&) {
    if (state != ShareState::Success || *opened) return;
    *opened = true;
    openRedPacketPage();
  };
}

void show(Sheet which, const Args& args, const ui::View::Ptr& anchor) {
  const SheetRow& row = kSheets[static_cast<int>(which)];
  const platform::SharePicture picture =
      row.callerPicture && args.imageUrl && !args.imageUrl->empty()
          ? platform::SharePicture::address(*args.imageUrl)
          : platform::SharePicture::resource("logo100", "png");
  platform::ShareSheet sheet;
  sheet.targets = *row.targets;
  auto& content = sheet.content;
  content.text = content.defaultText = content.description = row.text.of(args);
  content.title = row.title.of(args);
  content.url = row.link.of(args);
  content.mediaType = platform::ShareMediaType::WebPage;
  // Sina Weibo has no entry: it takes the common content, without a picture.
  sheet.entries = {{ShareTarget::WechatTimeline, std::nullopt, row.momentsTitle.of(args), picture},
                   {ShareTarget::WechatSession, std::nullopt, std::nullopt, picture},
                   {ShareTarget::QQ, std::nullopt, std::nullopt, picture},
                   {ShareTarget::QZone, std::nullopt, std::nullopt, picture}};
  if (row.smsWithLink && !args.url.empty()) {
    sheet.entries.push_back(
        {ShareTarget::Sms, args.content + "  活动地址：" + args.url, std::nullopt, std::nullopt});
  }
  if (row.anchored) sheet.anchor = anchor;
  platform::ShareKit::shared().showShareActionSheet(std::move(sheet), handlerFor(row.handler));
}

}  // namespace

ShareUtils& ShareUtils::shareShareUtils() {
  static std::once_flag once;
  static ShareUtils* instance = nullptr;
  platform::dispatchOnce(once, [] { instance = new ShareUtils(); });
  return *instance;
}

void ShareUtils::initSharePlatforms() {
  auto& kit = platform::ShareKit::shared();
  kit.registerApp(platform::Config::shared().string(kShareAppKeyKey));
  initializePlat();
  interfaceOrientationMask_ = kAllOrientations;
  kit.setInterfaceOrientationMask(interfaceOrientationMask_);
  kit.setQZoneWebAuthorisation(true);
}

void ShareUtils::initializePlat() {
  const auto& config = platform::Config::shared();
  const std::string redirect = config.string(kWeiboRedirectUriKey).empty()
                                   ? config.string(platform::Config::kPortal)
                                   : config.string(kWeiboRedirectUriKey);
  const std::string weiboKey = config.string(kWeiboAppKeyKey);
  const std::string weiboSecret = config.string(kWeiboAppSecretKey);
  const std::string qqId = config.string(kQQAppIdKey);
  const platform::ShareConnection connections[] = {
      {ShareTarget::SinaWeibo, "web", weiboKey, weiboSecret, redirect},
      {ShareTarget::SinaWeibo, "weiboApp", weiboKey, weiboSecret, redirect},
      {ShareTarget::Sms},
      {ShareTarget::QZone, "qqApi", qqId, config.string(kQQAppSecretKey)},
      {ShareTarget::WechatSession, "wechatApi", config.string(kWechatAppIdKey),
       config.string(kWechatAppSecretKey)},
      {ShareTarget::QQ, "qqApi", qqId},
  };
  for (const auto& c : connections) platform::ShareKit::shared().connect(c);
}

void ShareUtils::initShareActionSheet(const ui::View::Ptr& anchor) {
  // Asked for the server's records only: the sheet neither waits for nor reads the answer.
  std::make_shared<SimpleTask>()->getInviteContentTemplate(2, [](bool, std::optional<Json>) {});
  show(Sheet::Client, {}, anchor);
}

void ShareUtils::initShareActionSheet4Invite(const ui::View::Ptr& anchor,
                                             const std::string& content) {
  show(Sheet::Invite, {content}, anchor);
}

void ShareUtils::initShareActionSheet4Liuliang(const ui::View::Ptr& anchor,
                                               const std::string& content) {
  show(Sheet::FreeTraffic, {content}, anchor);
}

void ShareUtils::initShareActionSheet(const ui::View::Ptr& anchor, const std::string& title,
                                      const std::string& content) {
  show(Sheet::TitledFreeTraffic, {content, title}, anchor);
}

void ShareUtils::initShareActionSheet4ThirdPart(const ui::View::Ptr& sender,
                                                const std::string& content,
                                                const std::string& title, const std::string& url,
                                                const std::optional<std::string>& imageUrl) {
  show(Sheet::WebPage, {content, title, url, imageUrl}, sender);
}

void ShareUtils::initShareActionSheet4RedPacket(const ui::View::Ptr& sender,
                                                const std::string& content,
                                                const std::string& title, const std::string& url,
                                                const std::optional<std::string>& imageUrl) {
  show(Sheet::RedPacket, {content, title, url, imageUrl}, sender);
}

bool ShareUtils::handleOpenURL(const std::string& url) {
  return platform::ShareKit::shared().handleOpenURL(url);
}

bool ShareUtils::handleOpenURL(const std::string& url, const std::string& sourceApplication,
                               bool withAnnotation) {
  return platform::ShareKit::shared().handleOpenURL(url, sourceApplication, withAnnotation);
}

}  // namespace ql
