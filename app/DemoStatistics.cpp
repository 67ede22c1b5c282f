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
  // The collector's own log: the upload came before this step.
  auto& collector = service.collector();
  out << "\n== welcome → main frame: launch statistics event ==\n";
  platform::MainLoop::main().runUntil(
      [&] {
        return collector.requestCount(peer::Collector::kPath) > 0 && !ROVAEEventQueue::uploading();
      },
      std::chrono::seconds(10));
  std::vector<Json> events;
  for (const auto& r : collector.requestsTo(peer::Collector::kPath)) {
    const Json batch = peer::Collector::batchOf(r);
    if (batch.is_array()) events.insert(events.end(), batch.begin(), batch.end());
  }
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
