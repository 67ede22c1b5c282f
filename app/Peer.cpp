// `qingluo peer`: the local service alone, on chosen or ephemeral ports, until SIGINT or SIGTERM.
#include "testpeer/Peer.h"

#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <optional>

#include "app/Commands.h"

namespace ql::app {
namespace {

// Parses with strtol in base 10 and accepts only a whole decimal text in 0..65535, so "8080" gives
// 8080 while "", "80x" and "70000" give nullopt. Because strtol skips leading spaces and takes a
// sign, " 80" and "+80" still pass, and "0" passes too.
std::optional<uint16_t> parsePort(const std::string& text) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || !end || *end != '\0' || v < 0 || v > 65535) return std::nullopt;
  return static_cast<uint16_t>(v);
}

}  // namespace

// Takes flags in pairs of a name and its value, so a flag given twice keeps its last value and a
// flag left out keeps the PeerOptions default. An unknown word, a missing value or a bad value
// prints the usage line and returns 2.
int runPeer(const std::vector<std::string>& args) {
  peer::PeerOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    uint16_t* target = a == "--http-port"        ? &options.httpPort
                       : a == "--msg-port"       ? &options.msgPort
                       : a == "--collector-port" ? &options.collectorPort
                                                 : nullptr;
    std::optional<uint16_t> port = i + 1 < args.size() ? parsePort(args[i + 1]) : std::nullopt;
    if (!target || !port) {
      std::cerr << "usage: qingluo peer [--http-port N] [--msg-port N] [--collector-port N]\n";
      return 2;
    }
    *target = *port;
    // Skips the value that was just used, so the loop next looks at a flag name.
    ++i;
  }

  // Block the stop signals before any server thread starts, so that every thread inherits the
  // mask and only sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // Held in an optional so that a constructor that throws can be reported with exit code 1, and so
  // that reset() below can destroy the service at a chosen point.
  std::optional<peer::Peer> service;
  try {
    service.emplace(options);
  } catch (const std::exception& e) {
    std::cerr << "qingluo peer: " << e.what() << "\n";
    return 1;
  }
  std::cout << "application server: " << service->appServerUrl() << "\n"
            << "portal: " << service->portalUrl() << "\n"
            << "statistics collector: " << service->collectorUrl() << "\n"
            << "message server: " << service->msgHost() << ":" << service->msgPort() << "\n"
            << "press Ctrl-C to stop" << std::endl;

  int received = 0;
  // Blocks until SIGINT or SIGTERM arrives; this works only because both signals were blocked
  // above.
  sigwait(&stopSignals, &received);
  // Destroys the service before the final line is printed, so the "stopped" line comes after
  // shutdown.
  service.reset();
  std::cout << "peer stopped (" << (received == SIGINT ? "SIGINT" : "SIGTERM") << ")" << std::endl;
  return 0;
}

}  // namespace ql::app
