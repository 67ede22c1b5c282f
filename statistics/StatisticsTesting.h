#pragma once
// Test helpers of the statistics tests: a fixture with the collector and the log captured, and a
// loopback port nobody listens on.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/sandbox/Sandbox.h"
#include "statistics/ROVAEEventQueue.h"
#include "statistics/ROVAExpressService.h"
#include "testing/LogCapture.h"
#include "testing/PeerFixture.h"
#include "testpeer/Collector.h"

namespace ql::test {

// The capture with the statistics component's own lines picked out.
class StatisticsLog : public LogCapture {
 public:
  // Lines of the statistics component (they all start "ROVAExpressSDK").
  std::vector<std::string> componentLines() const {
    std::vector<std::string> out;
    for (auto& l : lines()) {
      if (l.rfind("ROVAExpressSDK", 0) == 0) out.push_back(l);
    }
    return out;
  }
};

inline int closedLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// A peer with the collector scripted by the test, the component's lines captured, and helpers to
// point the component at a collector that is down.
class StatisticsPeerFixture : public PeerFixture {
 protected:
  void SetUp() override {
    PeerFixture::SetUp();
    collector_ = std::make_unique<peer::Collector>(peer().collector());
    log_ = std::make_unique<StatisticsLog>();
    ROVAExpressService::logFlags(true);  // process-wide: as at start, whatever ran before
  }
  void TearDown() override {
    collector_.reset();  // releases held replies before the peer stops
    log_.reset();
    PeerFixture::TearDown();
  }

  peer::Collector& collector() { return *collector_; }
  StatisticsLog& log() { return *log_; }
  void collectorDown() {
    platform::Config::shared().set(platform::Config::kStatisticsCollector,
                                   "http://127.0.0.1:" + std::to_string(closedLoopbackPort()));
  }
  void collectorUp() {
    platform::Config::shared().set(platform::Config::kStatisticsCollector, peer().collectorUrl());
  }
  // Runs the loop until no upload is in flight.
  bool settle() {
    return runUntil([] { return !ROVAEEventQueue::uploading(); });
  }
  // Sends one event and waits for its upload to end.
  void send(const Json& config) {
    ROVAExpressService::statisticsWithParams(config);
    ASSERT_TRUE(settle());
  }
  static Json queued() { return ROVAEEventQueue::stored(); }
  static std::vector<std::string> field(const Json& events, const char* key) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.value(key, std::string("(none)")));
    return out;
  }

 private:
  std::unique_ptr<peer::Collector> collector_;
  std::unique_ptr<StatisticsLog> log_;
};

}  // namespace ql::test
