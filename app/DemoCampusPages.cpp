// The demo's exam-season step: the "中考季" page with its four area tiles, and a tile opening its
// area's exam-result page from the peer in the in-app browser once its pop has finished.
#include <chrono>
#include <memory>
#include <ostream>

#include "app/Commands.h"
#include "foundation/BrowserScreen.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "portal/ZkjViewController.h"
#include "shell/AppDelegate.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

constexpr auto kStepLimit = std::chrono::seconds(5);

bool fail(std::ostream& out, const std::string& what) {
  return stepFailed(out, "exam season", what);
}

bool run(peer::Peer& service, std::ostream& out) {
  auto nav = AppDelegate::getNavController();
  if (!nav) return fail(out, "no navigation stack");
  const auto start = nav->topViewController();
  auto page = std::make_shared<ZkjViewController>();
  nav->push(page, false);
  printScreen(out, "exam season (" + page->title() + ")");
  auto tile = page->tiles.count(5) ? page->tiles.at(5) : nullptr;
  if (!tile || !ui::driver::tap(tile)) return fail(out, "the lower left tile cannot be tapped");
  std::shared_ptr<BrowserScreen> browser;
  if (!waitFor(
          [&] {
            browser = std::dynamic_pointer_cast<BrowserScreen>(nav->topViewController());
            return browser != nullptr;
          },
          kStepLimit)) {
    return fail(out, "the tile opened no browser");
  }
  const std::string host = service.appServerUrl();
  const bool atPeer = browser->url.rfind(host, 0) == 0;
  out << "tile 5 opens " << browser->title() << ": "
      << (atPeer ? browser->url.substr(host.size()) : browser->url) << "\n";
  nav->popTo(start, false);
  return true;
}

}  // namespace

int demoCampusPages(peer::Peer& service, std::ostream& out) { return run(service, out) ? 0 : 1; }

}  // namespace ql::app
