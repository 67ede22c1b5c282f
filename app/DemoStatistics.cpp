// The demo's statistics step: the launch event the welcome screen sends when it hands over to the
// main frame, uploaded to the local peer's collector, and what the collector received.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <iostream>

#include "app/Commands.h"
#include "platform/loop/MainLoop.h"
#include "platform/sandbox/Sandbox.h"
#include "statistics/ROVAEEventQueue.h"
#include "statistics/ROVAExpressManager.h"
#include "testpeer/Collector.h"
#include "testpeer/Peer.h"

namespace ql::app {

int demoLaunchStatistics(std::ostream& out) {
  namespace fs = std::filesystem;
  // A sandbox of its own, so that no event left queued by an earlier run joins the batch.
  auto& sandbox = platform::Sandbox::current();
  const fs::path previous = sandbox.root();
  std::string pattern = (fs::temp_directory_path() / "qingluo-demo-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::cerr << "demo: cannot create a temp folder\n";
    return 1;
  }
  sandbox.setRoot(pattern);

  int rc = 0;
  {
    peer::Peer service;
    service.pointConfig();
    peer::Collector collector(service.collector());
    out << "welcome → main frame: launch statistics event\n";
    ROVAExpressManager::runROVAExpressService();
    platform::MainLoop::main().runUntil(
        [&] { return collector.count() > 0 && !ROVAEEventQueue::uploading(); },
        std::chrono::seconds(10));
    const auto events = collector.events();
    out << "statistics collector received " << events.size() << " event(s)\n";
    for (const auto& e : events) {
      out << "  appId=" << e.value("appId", "") << " actionId=" << e.value("actionId", "")
          << " userId=" << e.value("userId", "") << " province=" << e.value("province", "")
          << " termType=" << e.value("termType", "") << " operTime=" << e.value("operTime", "")
          << "\n";
    }
    if (events.size() != 1 || events[0].value("appId", "") != "113") rc = 1;
  }
  std::error_code ec;
  fs::remove_all(pattern, ec);
  sandbox.setRoot(previous);
  return rc;
}

}  // namespace ql::app
