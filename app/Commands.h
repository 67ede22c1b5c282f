#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace ql::peer {
class Peer;
}

namespace ql::app {
int runDemo(const std::vector<std::string>& args);
int runPeer(const std::vector<std::string>& args);
int runClient(const std::vector<std::string>& args);
// Demo steps.
int demoLaunchStatistics(peer::Peer& service, std::ostream& out);
int demoMessages(peer::Peer& service, std::ostream& out);
int demoLaunch(peer::Peer& service, std::ostream& out);
int demoBackgroundAndKick(peer::Peer& service, std::ostream& out);
}  // namespace ql::app
