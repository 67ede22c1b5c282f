#pragma once
// The social share kit's stand-in. The app registers itself with its key and connects each share
// target with the target's keys at launch, sets the orientations of the kit's own screens, and
// then asks it to show share sheets: a list of targets, one content with per-target overrides, an
// optional anchor view (used on tablets), a few flags and a result handler. It also takes the
// links that come back from the targets' apps.
//
// Linux has no share targets, so the default only logs: no sheet is shown, nothing leaves the
// device and no target reports. Tests and the demo install `RecordingShareKit`, which records
// every call and plays the user and the target by calling a sheet's result handler through
// `respond`. The kit is the only part of the app that receives the targets' app secrets; it never
// logs them. Main loop only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ql::ui {
class View;
}

namespace ql::platform {

enum class ShareTarget { WechatSession, WechatTimeline, Sms, QQ, QZone, SinaWeibo };
// How the kit reports a sheet's progress to the result handler.
enum class ShareState { Begin, Success, Fail, Cancel };
enum class ShareMediaType { Text, Image, WebPage };

const char* shareTargetName(ShareTarget target);

// A picture to share: an application resource by name and type, or an address the kit fetches.
struct SharePicture {
  std::string resourceName, resourceType;
  std::string url;
  static SharePicture resource(std::string name, std::string type) {
    return {std::move(name), std::move(type), {}};
  }
  static SharePicture address(std::string url) { return {{}, {}, std::move(url)}; }
  bool operator==(const SharePicture&) const = default;
};

// What one share sends, before a target's own entry overrides part of it.
struct ShareContent {
  std::string text, defaultText;
  std::optional<SharePicture> picture;
  std::string title, url, description;
  ShareMediaType mediaType = ShareMediaType::Text;
};

// One target's overrides; a field left empty takes the common content's value.
struct ShareEntry {
  ShareTarget target = ShareTarget::WechatSession;
  std::optional<std::string> text, title;
  std::optional<SharePicture> picture;
};

// How the app connects to one target. A connector names the way the kit reaches the target: the
// target's web authorisation ("web"), or its own app ("weiboApp", "qqApi", "wechatApi").
struct ShareConnection {
  ShareTarget target = ShareTarget::Sms;
  std::string connector;
  std::string appKey, appSecret, redirectUri;
};

struct ShareSheet {
  std::vector<ShareTarget> targets;
  ShareContent content;
  std::vector<ShareEntry> entries;
  // Where the sheet's arrow points on a tablet (arrow up); none centres it.
  std::weak_ptr<ui::View> anchor;
  bool statusBarNotices = true;
  bool authorisationOptions = false;
  bool shareOptions = false;

  // The entry for `target`, if the sheet has one.
  const ShareEntry* entry(ShareTarget target) const;
};

class ShareKit {
 public:
  // The target a report is about, its state and, on failure, the error's description.
  using ResultHandler = std::function<void(ShareTarget, ShareState, const std::string& error)>;

  virtual ~ShareKit() = default;
  static ShareKit& shared();
  // Replaces the one in use (an empty pointer restores the default).
  static void setShared(std::shared_ptr<ShareKit> kit);

  virtual void registerApp(const std::string& appKey);
  virtual void connect(const ShareConnection& connection);
  // The screen orientations the kit's own screens may take (a mask of the platform's values).
  virtual void setInterfaceOrientationMask(int mask);
  // Lets QZone authorise through a web page when the QQ app is missing.
  virtual void setQZoneWebAuthorisation(bool allowed);
  virtual void showShareActionSheet(ShareSheet sheet, ResultHandler handler);
  // A link that came back from a target's app; true when the kit took it (the default takes
  // none).
  virtual bool handleOpenURL(const std::string& url);
  virtual bool handleOpenURL(const std::string& url, const std::string& sourceApplication,
                             bool withAnnotation);
};

// Records every call in order and answers links with `returnLinkAnswer`.
class RecordingShareKit : public ShareKit {
 public:
  // A shown sheet as the kit received it. The flat fields repeat what most readers look at: the
  // anchor, the common text, title and link, and the picture address the entries carry (none when
  // they carry the app's own picture).
  struct Request {
    std::weak_ptr<ui::View> anchor;
    std::string text, title, url;
    std::optional<std::string> imageUrl;
    ShareSheet sheet;
    ResultHandler handler;
  };
  struct ReturnLink {
    std::string url;
    std::optional<std::string> sourceApplication;
    bool withAnnotation = false;
  };

  void registerApp(const std::string& appKey) override;
  void connect(const ShareConnection& connection) override;
  void setInterfaceOrientationMask(int mask) override;
  void setQZoneWebAuthorisation(bool allowed) override;
  void showShareActionSheet(ShareSheet sheet, ResultHandler handler) override;
  bool handleOpenURL(const std::string& url) override;
  bool handleOpenURL(const std::string& url, const std::string& sourceApplication,
                     bool withAnnotation) override;

  // What was asked, in order: "registerApp", "connect <target> <connector>",
  // "setInterfaceOrientationMask", "setQZoneWebAuthorisation", "showShareActionSheet".
  const std::vector<std::string>& operations() const { return operations_; }
  const std::string& appKey() const { return appKey_; }
  const std::vector<ShareConnection>& connections() const { return connections_; }
  int interfaceOrientationMask() const { return orientationMask_; }
  bool qzoneWebAuthorisation() const { return qzoneWebAuthorisation_; }
  const std::vector<Request>& requests() const { return requests_; }
  // Calls the handler of sheet `index` (the last one by default) as the kit would; false when
  // there is no such sheet.
  bool respond(ShareTarget target, ShareState state, const std::string& error = {});
  bool respond(size_t index, ShareTarget target, ShareState state, const std::string& error = {});

  const std::vector<ReturnLink>& returnLinks() const { return returnLinks_; }
  bool returnLinkAnswer = false;
  void clear();

 private:
  std::vector<std::string> operations_;
  std::string appKey_;
  std::vector<ShareConnection> connections_;
  int orientationMask_ = 0;
  bool qzoneWebAuthorisation_ = false;
  std::vector<Request> requests_;
  std::vector<ReturnLink> returnLinks_;
};

}  // namespace ql::platform
