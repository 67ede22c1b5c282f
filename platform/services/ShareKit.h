#pragma once
// The share kit stand-in: the app registers itself and its share platforms at launch, asks it to
// show its share sheets (anchored at a view on tablets) and hands it the links that come back from
// the platforms' apps. Nothing is shown and nothing leaves the device; every request is recorded
// in order. Main loop only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ql::ui {
class View;
}

namespace ql::platform {

class ShareKit {
 public:
  struct Request {
    std::weak_ptr<ui::View> anchor;
    std::string text;
    std::string kind;  // "" the app's sheet, or the named sheet ("redPacket", "thirdPart")
    std::string title, url;
    std::optional<std::string> imageUrl;
  };
  struct ReturnLink {
    std::string url;
    std::optional<std::string> sourceApplication;
    bool withAnnotation = false;
  };
  static ShareKit& shared();
  // The app's key and the platforms it shares to.
  void registerApp(const std::string& appKey, const std::vector<std::string>& platforms);
  const std::vector<std::string>& registeredPlatforms() const { return platforms_; }
  void showShareActionSheet(const std::shared_ptr<ui::View>& anchor, const std::string& text = {});
  // A sheet for one page: content, title, link and picture.
  void showShareSheet(const std::string& kind, const std::shared_ptr<ui::View>& anchor,
                      const std::string& content, const std::string& title, const std::string& url,
                      const std::optional<std::string>& imageUrl);
  const std::vector<Request>& requests() const { return requests_; }
  // A link that came back from a platform's app; true when the kit took it (the answer is set by
  // tests; the kit here takes none).
  bool handleOpenURL(const std::string& url);
  bool handleOpenURL(const std::string& url, const std::string& sourceApplication,
                     bool withAnnotation);
  const std::vector<ReturnLink>& returnLinks() const { return returnLinks_; }
  bool returnLinkAnswer = false;
  void clear() {
    requests_.clear();
    returnLinks_.clear();
  }

 private:
  std::vector<Request> requests_;
  std::vector<ReturnLink> returnLinks_;
  std::vector<std::string> platforms_;
};

}  // namespace ql::platform
