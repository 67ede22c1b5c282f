// The demo's statistics step: the launch event the welcome screen sent when it handed over to the
// main frame, as the local peer's collector received it.
#include <chrono>
#include <iostream>

#include "app/Commands.h"
#include "platform/loop/MainLoop.h"
#include "statistics/ROVAEEventQueue.h"
#include "testpeer/Collector.h"
#include "testpeer/Peer.h"

namespace ql::app {

int demoLaunchStatistics(peer::Peer& service, std::ostream& out) {
  peer::Collector collector(service.collector());
  out << "\n== welcome → main frame: launch statistics event ==\n";
  platform::MainLoop::main().runUntil(
      [&] { return collector.count() > 0 && !ROVAEEventQueue::uploading(); },
      std::chrono::seconds(10));
  const auto events = collector.events();
  out << "statistics collector received " << events.size() << " event(s)\n";
  for (const auto& e : events) {
    out << "  appId=" << e.value("appId", "") << " actionId=" << e.value("actionId", "")
        << " userId=" << e.value("userId", "") << " userType=" << e.value("userType", "")
        << " province=" << e.value("province", "") << " termType=" << e.value("termType", "")
        << " operTime=" << e.value("operTime", "") << "\n";
  }
  return events.size() == 1 && events[0].value("appId", "") == "113" ? 0 : 1;
}

}  // namespace ql::app
