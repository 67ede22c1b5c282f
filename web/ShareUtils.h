#pragma once
// The app's share service, between the screens and the platform's share kit. At launch it
// registers the app and connects the share targets (WeChat, QQ and QZone, Sina Weibo, SMS); after
// that a screen shares through one of six sheets: the client's download page, an invitation, the
// free-traffic activity, a titled free-traffic share, a web page and the red-packet greeting. Each
// sheet builds one content with per-target overrides, shows the kit's sheet and reports the
// outcome (alerts, or the red-packet page once the share went through). It keeps nothing between
// sheets. One per process; main loop only.
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace ql {

class ShareUtils {
 public:
  static ShareUtils& shareShareUtils();

  // Registers the app and connects the targets; once, at launch, before any sheet.
  void initSharePlatforms();
  // Connects the targets with their keys (called by initSharePlatforms).
  void initializePlat();
  // The orientations the kit's screens may take, set by initSharePlatforms.
  int interfaceOrientationMask() const { return interfaceOrientationMask_; }

  // The client's download page. It first asks the server for the invitation template of type 2
  // and neither waits for nor reads the answer. The view anchors the sheet on a tablet.
  void initShareActionSheet(const ui::View::Ptr& anchor);
  // An invitation text with the invitation download page.
  void initShareActionSheet4Invite(const ui::View::Ptr& anchor, const std::string& content);
  // The free-traffic activity.
  void initShareActionSheet4Liuliang(const ui::View::Ptr& anchor, const std::string& content);
  // The free-traffic page under a title of the caller's on WeChat Moments.
  void initShareActionSheet(const ui::View::Ptr& anchor, const std::string& title,
                            const std::string& content);
  // A web page; SMS gets the content followed by the page's address. The view is not used.
  void initShareActionSheet4ThirdPart(const ui::View::Ptr& sender, const std::string& content,
                                      const std::string& title, const std::string& url,
                                      const std::optional<std::string>& imageUrl);
  // The red-packet greeting to WeChat and SMS; a successful share opens the red-packet page. The
  // view is not used.
  void initShareActionSheet4RedPacket(const ui::View::Ptr& sender, const std::string& content,
                                      const std::string& title, const std::string& url,
                                      const std::optional<std::string>& imageUrl);

  // A link back from a target's app; true when the share kit took it.
  bool handleOpenURL(const std::string& url);
  bool handleOpenURL(const std::string& url, const std::string& sourceApplication,
                     bool withAnnotation);

  // Configuration keys. The app secrets have defaults only so that an unconfigured build still
  // shares; OAuth app secrets belong on a server, and a deployment supplies its own here.
  static constexpr const char* kShareAppKeyKey = "shareAppKey";
  static constexpr const char* kWeiboAppKeyKey = "shareWeiboAppKey";
  static constexpr const char* kWeiboAppSecretKey = "shareWeiboAppSecret";
  static constexpr const char* kWeiboRedirectUriKey = "shareWeiboRedirectUri";
  static constexpr const char* kQQAppIdKey = "shareQQAppId";
  static constexpr const char* kQQAppSecretKey = "shareQQAppSecret";
  static constexpr const char* kWechatAppIdKey = "shareWechatAppId";
  static constexpr const char* kWechatAppSecretKey = "shareWechatAppSecret";

  // All four orientations, as the platform counts them.
  static constexpr int kAllOrientations = 30;
  static constexpr const char* kSuccessTitle = "分享成功";
  static constexpr const char* kFailureTitle = "分享失败";
  static constexpr const char* kFailurePrefix = "失败描述：";
  static constexpr const char* kRedPacketPath = "/app/getRedPacket.htm";

 private:
  ShareUtils() = default;
  int interfaceOrientationMask_ = 0;
};

}  // namespace ql
