#include "web/ShareUtils.h"

#include "platform/config/Config.h"
#include "platform/services/ShareKit.h"

namespace ql {

ShareUtils& ShareUtils::shareShareUtils() {
  static ShareUtils utils;
  return utils;
}

void ShareUtils::initSharePlatforms() {
  platform::ShareKit::shared().registerApp(
      platform::Config::shared().string(kShareAppKeyKey),
      {"WechatSession", "WechatTimeline", "QQ", "Qzone", "Sina", "Sms"});
}

void ShareUtils::initShareActionSheet4RedPacket(const ui::View::Ptr& sender,
                                                const std::string& content,
                                                const std::string& title, const std::string& url,
                                                const std::optional<std::string>& imageUrl) {
  platform::ShareKit::shared().showShareSheet("redPacket", sender, content, title, url, imageUrl);
}

void ShareUtils::initShareActionSheet4ThirdPart(const ui::View::Ptr& sender,
                                                const std::string& content,
                                                const std::string& title, const std::string& url,
                                                const std::optional<std::string>& imageUrl) {
  platform::ShareKit::shared().showShareSheet("thirdPart", sender, content, title, url, imageUrl);
}

bool ShareUtils::handleOpenURL(const std::string& url) {
  return platform::ShareKit::shared().handleOpenURL(url);
}

bool ShareUtils::handleOpenURL(const std::string& url, const std::string& sourceApplication,
                               bool withAnnotation) {
  return platform::ShareKit::shared().handleOpenURL(url, sourceApplication, withAnnotation);
}

void ShareUtils::initShareActionSheet(const ui::View::Ptr& anchor) {
  platform::ShareKit::shared().showShareActionSheet(anchor);
}

}  // namespace ql
