#pragma once
// The app's share service: the share sheet for the app's download page, anchored at a view on
// tablets. For now it hands the anchor to the platform share kit; the invitation text and the
// platforms come with the sharing screens.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace ql {

class ShareUtils {
 public:
  static ShareUtils& shareShareUtils();
  // Registers the app and its share platforms with the share kit (once, at launch).
  void initSharePlatforms();
  // Returns at once; the sheet tells the caller nothing.
  void initShareActionSheet(const ui::View::Ptr& anchor);
  // The WeChat-only sheet (the red-packet page follows a share) and the general sheet for a page.
  void initShareActionSheet4RedPacket(const ui::View::Ptr& sender, const std::string& content,
                                      const std::string& title, const std::string& url,
                                      const std::optional<std::string>& imageUrl);
  void initShareActionSheet4ThirdPart(const ui::View::Ptr& sender, const std::string& content,
                                      const std::string& title, const std::string& url,
                                      const std::optional<std::string>& imageUrl);
  // A link back from a platform's app; true when the share kit took it.
  bool handleOpenURL(const std::string& url);
  bool handleOpenURL(const std::string& url, const std::string& sourceApplication,
                     bool withAnnotation);

  static constexpr const char* kShareAppKeyKey = "shareAppKey";
};

}  // namespace ql
