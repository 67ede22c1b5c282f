// The page bridge of the modern browser: the script messages a trusted page posts.
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "portal/PortalTicket.h"
#include "web/BrowserControllerV2.h"
#include "web/ShareUtils.h"

namespace ql {

bool BrowserControllerV2::fromTrustedMainFrame(const ui::ScriptMessage& message) const {
  const auto& frame = message.frame;
  std::string origin = frame.scheme + "://" + frame.host;
  if (frame.port > 0) origin += ":" + std::to_string(frame.port);
  return frame.mainFrame && PortalTicket::isTrustedPage(origin + "/");
}

void BrowserControllerV2::didReceiveScriptMessage(ui::WebView&, const ui::ScriptMessage& message) {
  if (!fromTrustedMainFrame(message)) {
    QL_LOGD("script message {} from {} ignored: not a trusted main frame", message.name,
            message.frame.host);
    return;
  }
  // Names match exactly; any other name falls through and is ignored.
  if (message.name == "shareWeixin") return shareWeixin(message.body);
  if (message.name == "invokeCamera") return invokeCamera();
  if (message.name == "eduapp") return login();
}

void BrowserControllerV2::shareWeixin(const std::string& body) {
  // Parsed without exceptions: text that is not JSON, or JSON that is not an object, shares
  // nothing.
  const Json json = Json::parse(body, nullptr, false);
  if (!json.is_object()) {
    QL_LOGD("shareWeixin body is not an object; ignored");
    return;
  }
  auto text = [&json](const char* key) {
    auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  std::optional<std::string> imageUrl;
  // A missing or empty imageUrl is passed as absent, not as an empty string.
  if (auto image = text("imageUrl"); !image.empty()) imageUrl = image;
  ShareUtils::shareShareUtils().initShareActionSheet4ThirdPart(
      nullptr, text("content"), text("title"), text("url"), imageUrl);
}

void BrowserControllerV2::login() { InAppBrowser::loginOverMainFrame(); }

}  // namespace ql
