#pragma once
// The event module of script-rendered pages: the engine makes one per page instance and lets the
// page's script open another script page or fire a global event back into itself. The instance is
// held weakly; without it nothing is pushed or fired, but a callback is still answered. New pages
// open only on the configured script-page origins ("scriptPageOrigins", else the trusted page
// origins), since their bundles run in the app.
#include <optional>
#include <string>

#include "platform/web/ScriptPageEngine.h"

namespace ql {

class ScriptPageEventModule : public ui::ScriptPageModule {
 public:
  static constexpr const char* kOriginsKey = "scriptPageOrigins";

  // Registers the module under the engine's module name for events.
  static void registerWithEngine();

  void openURL(const std::string& address);
  void fireNativeGlobalEvent(const std::string& event, const ui::ScriptCallback& callback);

  // The address a page at `scriptURL` means by `address`: a protocol-relative one takes the
  // page's scheme, a relative one is resolved against the page (RFC 3986). None when it cannot be
  // made absolute.
  static std::optional<std::string> resolve(const std::string& address,
                                            const std::string& scriptURL);
};

}  // namespace ql
