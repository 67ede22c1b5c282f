#include "platform/services/ShareKit.h"

#include "platform/services/CallJournal.h"

namespace ql::platform {

ShareKit& ShareKit::shared() {
  static ShareKit kit;
  return kit;
}

void ShareKit::registerApp(const std::string&, const std::vector<std::string>& platforms) {
  CallJournal::record("share.register");
  platforms_ = platforms;
}

void ShareKit::showShareSheet(const std::string& kind, const std::shared_ptr<ui::View>& anchor,
                              const std::string& content, const std::string& title,
                              const std::string& url, const std::optional<std::string>& imageUrl) {
  requests_.push_back({anchor, content, kind, title, url, imageUrl});
}

bool ShareKit::handleOpenURL(const std::string& url) {
  returnLinks_.push_back({url, std::nullopt, false});
  return returnLinkAnswer;
}

bool ShareKit::handleOpenURL(const std::string& url, const std::string& sourceApplication,
                             bool withAnnotation) {
  returnLinks_.push_back({url, sourceApplication, withAnnotation});
  return returnLinkAnswer;
}

void ShareKit::showShareActionSheet(const std::shared_ptr<ui::View>& anchor,
                                    const std::string& text) {
  requests_.push_back({anchor, text});
}

}  // namespace ql::platform
