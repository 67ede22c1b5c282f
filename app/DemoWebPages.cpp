// The demo's modern-browser step: a partner page of the demo school opened through the browser
// factory on system version 9.0, its navigation bar built from its address, its title from the
// page the peer served, the partner usage record added on appearance and closed on leaving, and
// the page's "eduapp" message handing over to the login screen.
#include <chrono>
#include <memory>
#include <ostream>

#include "app/Commands.h"
#include "foundation/BrowserScreen.h"
#include "foundation/TavuAppUtils.h"
#include "platform/device/Device.h"
#include "platform/http/HttpTransport.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "testpeer/Peer.h"
#include "web/BrowserControllerV2.h"

namespace ql::app {
namespace {

// Each wait below gives up after five seconds, and that counts as a failed step.
constexpr auto kStepLimit = std::chrono::seconds(5);
constexpr const char* kPage = "/partner/index.html";
// The counts of requests to these two paths are taken before the push and compared afterwards, so
// requests from earlier steps do not count.
constexpr const char* kAdd = "/extend/addExCpUsage.htm";
constexpr const char* kClose = "/extend/modifyExCpUsage.htm";

bool fail(std::ostream& out, const std::string& what) {
  return stepFailed(out, "modern browser", what);
}

bool run(peer::Peer& service, std::ostream& out) {
  auto nav = AppDelegate::getNavController();
  if (!nav) return fail(out, "no navigation stack");
  const auto start = nav->topViewController();
  // Set before the push, since the wait below only accepts a BrowserControllerV2 on top of the
  // stack.
  platform::Device::current().systemVersion = "9.0";
  // Turned off again after the second page has handed over.
  ui::WebView::setFetchesPages(true);
  auto& http = service.http();
  // Baselines for the add and close counts.
  const size_t adds = http.requestCount(kAdd), closes = http.requestCount(kClose);
  const std::string base = service.appServerUrl();
  const std::string url = base + kPage + "?text=%E5%88%86%E4%BA%AB&action=share()";
  // The placeholder title passed here is the text the wait below waits to see replaced.
  TavuAppUtils::pushBrowserController(nav, url, std::string("加载中..."), std::string("cp1"),
                                      std::nullopt);
  std::shared_ptr<BrowserControllerV2> browser;
  if (!waitFor(
          [&] {
            // The cast runs on every poll, so `browser` always holds the current top screen, or
            // null while another screen is on top.
            browser = std::dynamic_pointer_cast<BrowserControllerV2>(nav->topViewController());
            // All three conditions must hold at once: the page's title has replaced the
            // placeholder, a new usage record was added, and no HTTP request is still in flight.
            return browser && browser->title() != "加载中..." && http.requestCount(kAdd) > adds &&
                   platform::HttpTransport::shared().inFlight() == 0;
          },
          kStepLimit)) {
    return fail(out, "the partner page did not open");
  }
  out << "\n== modern in-app browser ==\n";
  auto right = browser->navigationItem().rightBarButtonItem();
  out << "right item: " << (right ? right->title : std::string("none")) << ", action "
      << browser->jsMethod().value_or("none") << "\n";
  // Tapping the right item makes the web view evaluate the page's action, and the last evaluated
  // script is printed.
  if (right) right->tap();
  const auto& scripts = browser->webView()->evaluatedScripts();
  out << "tap evaluates: " << (scripts.empty() ? std::string("nothing") : scripts.back()) << "\n";
  out << "page title: " << browser->title() << "\n";
  printScreen(out, "modern in-app browser (" + browser->title() + ")");
  // Leaving the page should close its usage record, which the wait below checks at the peer.
  nav->popTo(start, false);
  if (!waitFor([&] { return http.requestCount(kClose) > closes; }, kStepLimit)) {
    return fail(out, "the usage record was not closed");
  }
  out << "usage records: " << http.requestCount(kAdd) - adds << " added, "
      << http.requestCount(kClose) - closes << " closed, record "
      << http.requestsTo(kClose).back().param("exCpUsageId").value_or("-") << "\n";

  // The trusted page hands over to the login screen.
  TavuAppUtils::pushBrowserController(nav, base + kPage);
  if (!waitFor(
          [&] {
            browser = std::dynamic_pointer_cast<BrowserControllerV2>(nav->topViewController());
            return browser != nullptr;
          },
          kStepLimit)) {
    return fail(out, "the page did not open again");
  }
  const auto port = std::stoi(base.substr(base.rfind(':') + 1));
  // The message's origin is built from the loopback host and the peer's port.
  browser->webView()->postScriptMessage({"eduapp", "{}", {true, "http", "127.0.0.1", port}});
  out << "stack after eduapp:";
  // The expected output is "WelcomeViewController MainControllerV2 LoginViewController".
  for (const auto& vc : nav->viewControllers()) out << " " << vc->screenName();
  out << "\n";
  ui::WebView::setFetchesPages(false);
  nav->pop(false);
  return true;
}

}  // namespace

// Maps the step's result to the exit status: 0 when it worked, 1 when it failed.
int demoWebPages(peer::Peer& service, std::ostream& out) { return run(service, out) ? 0 : 1; }

}  // namespace ql::app
