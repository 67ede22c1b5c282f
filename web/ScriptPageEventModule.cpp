/*
 * Implements the script-page event module: openURL resolves an address against the page's script
 * URL, checks the result against the configured script-page origins, and pushes a new script page
 * on a later main-loop turn. fireNativeGlobalEvent relays the event to the page with a fixed
 * parameter and answers the callback whether or not the page still exists. Relative references are
 * resolved through libcurl's URL API.
 */
#include "web/ScriptPageEventModule.h"

#include <curl/curl.h>

#include "platform/Json.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"
#include "platform/loop/MainLoop.h"
#include "platform/ui/NavigationController.h"
#include "portal/PortalTicket.h"
#include "web/BaseScriptPageController.h"

namespace ql {
namespace {

// rfind from position 0 tests only the front of the text.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool isHttps(const std::string& url) {
  // OR-ing with 0x20 folds ASCII capitals to lower case, so HTTPS: and https: both count; the
  // colon is compared as is.
  return url.size() >= 6 && (url[0] | 0x20) == 'h' && (url[1] | 0x20) == 't' &&
         (url[2] | 0x20) == 't' && (url[3] | 0x20) == 'p' && (url[4] | 0x20) == 's' &&
         url[5] == ':';
}

// libcurl's URL parser resolves a reference against a base as RFC 3986 describes.
std::optional<std::string> resolveAgainst(const std::string& base, const std::string& reference) {
  CURLU* url = curl_url();
  if (!url) return std::nullopt;
  std::optional<std::string> out;
  // Setting the base first and the reference second makes libcurl resolve the reference against
  // the stored URL; a base it cannot parse, such as an empty one, fails the first set and gives
  // none.
  if (curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
      curl_url_set(url, CURLUPART_URL, reference.c_str(), 0) == CURLUE_OK) {
    char* text = nullptr;
    if (curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK && text) out = text;
    // curl_free accepts null, so this runs whether or not the get succeeded.
    curl_free(text);
  }
  curl_url_cleanup(url);
  return out;
}

}  // namespace

void ScriptPageEventModule::registerWithEngine() {
  ui::ScriptPageEngine::registerModule(ui::ScriptPageEngine::kEventModule,
                                       [] { return std::make_shared<ScriptPageEventModule>(); });
}

std::optional<std::string> ScriptPageEventModule::resolve(const std::string& address,
                                                          const std::string& scriptURL) {
  // A page never drops from https to http through a protocol-relative address.
  if (startsWith(address, "//")) return (isHttps(scriptURL) ? "https:" : "http:") + address;
  // An address not starting with http is treated as relative; one that starts with it is returned
  // unchanged.
  if (!startsWith(address, "http")) return resolveAgainst(scriptURL, address);
  return address;
}

void ScriptPageEventModule::openURL(const std::string& address) {
  auto page = instance.lock();
  if (!page) return;
  const auto url = resolve(address, page->scriptURL());
  if (!url) {
    QL_LOGD("script page: no absolute address for {}", platform::LogMask::url(address));
    return;
  }
  // The check runs on the resolved address, so a relative reference cannot lead outside the
  // origins.
  if (!PortalTicket::isPageOn(*url, kOriginsKey)) {
    QL_LOGI("script page: not opened, host \"{}\" is not a script-page origin",
            PortalTicket::hostOf(*url));
    return;
  }
  // Only a weak reference to the page's screen crosses into the deferred push; a screen closed in
  // the meantime, or one without a navigation stack, gets nothing.
  std::weak_ptr<ui::ViewController> host = page->viewController;
  platform::dispatchMain([host, url = *url] {
    auto screen = host.lock();
    auto nav = screen ? screen->navigationController() : nullptr;
    if (!nav) return;
    auto next = std::make_shared<BaseScriptPageController>();
    next->url = url;
    nav->push(next, true);
  });
}

void ScriptPageEventModule::fireNativeGlobalEvent(const std::string& event,
                                                  const ui::ScriptCallback& callback) {
  if (auto page = instance.lock()) page->fireGlobalEvent(event, Json{{"eventParam", "eventValue"}});
  // The answer does not depend on whether the page still exists or the event was delivered.
  if (callback) callback(Json{{"ok", 1}});
}

}  // namespace ql
