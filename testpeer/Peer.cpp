/*
 * Builds the three servers, installs routes on them, then starts them. With the demo school, the
 * school installs routes on the application server and on the collector, plus the shell routes.
 * Without it, the collector takes requests without a signature by default. Routes go in before any
 * server listens, and `pointConfig` writes every address into the shared configuration.
 */
#include "testpeer/Peer.h"

#include "platform/config/Config.h"
#include "testpeer/ShellRoutes.h"
#include "testpeer/StudyRoutes.h"

namespace ql::peer {

Peer::Peer(PeerOptions options) : school_(std::make_unique<DemoSchool>()) {
  if (options.demoSchool) {
    school_->install(http_);
    DemoSchool::installCollector(collector_);
    installShellRoutes(http_);
  } else {
    // Without the demo school the collector checks no signatures by default.
    collector_.setDefaultSignature(SignatureRule::none());
  }
  // Starting after routes are installed means no request can arrive before its route exists.
  http_.start(options.httpPort, options.host);
  collector_.start(options.collectorPort, options.host);
  msg_.start(options.msgPort, options.host);
}

// Stopping here shuts the servers down before the members are destroyed.
Peer::~Peer() { stop(); }

std::string Peer::appServerUrl() const { return http_.baseUrl(); }
std::string Peer::portalUrl() const { return http_.baseUrl() + "/qmr"; }
std::string Peer::resourceUrl() const { return http_.baseUrl(); }
std::string Peer::collectorUrl() const { return collector_.baseUrl(); }
std::string Peer::msgHost() const { return msg_.host(); }
uint16_t Peer::msgPort() const { return msg_.port(); }

void Peer::pointConfig() const {
  auto& config = platform::Config::shared();
  config.set(platform::Config::kAppServer, appServerUrl());
  config.set(platform::Config::kPortal, portalUrl());
  config.set(platform::Config::kResourceHost, resourceUrl());
  config.set(platform::Config::kMsgServerHost, msgHost());
  config.set(platform::Config::kMsgServerPort, msgPort());
  config.set(platform::Config::kStatisticsCollector, collectorUrl());
  config.set("partnerChanceSite", appServerUrl());  // the learning-partner site
  config.set("examResultHost", appServerUrl());     // the exam-result pages
  pointStudyConfig(appServerUrl());
}

// Stops in the reverse of the start order.
void Peer::stop() {
  msg_.stop();
  collector_.stop();
  http_.stop();
}

}  // namespace ql::peer
