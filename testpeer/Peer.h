#pragma once
// The whole local service in one object: the application server with the portal, partner pages
// and downloads (one HTTP server), the statistics collector (a second HTTP server) and the message
// server, all on loopback with ephemeral ports unless told otherwise, answering from the demo
// school. Tests start one per case (ports never clash); `qingluo peer` and the demo run one too.
#include <cstdint>
#include <memory>
#include <string>

#include "testpeer/DemoSchool.h"
#include "testpeer/HttpServer.h"
#include "testpeer/MsgServer.h"

namespace ql::peer {

struct PeerOptions {
  std::string host = "127.0.0.1";
  uint16_t httpPort = 0;  // 0: ephemeral
  uint16_t msgPort = 0;
  uint16_t collectorPort = 0;
  bool demoSchool = true;  // install the default routes
};

class Peer {
 public:
  // Starts every server; throws std::runtime_error when a port cannot be bound.
  explicit Peer(PeerOptions options = {});
  ~Peer();
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  HttpServer& http() { return http_; }  // application server, portal ("/qmr/..."), downloads
  HttpServer& collector() { return collector_; }
  MsgServer& msg() { return msg_; }
  const DemoSchool& school() const { return *school_; }

  std::string appServerUrl() const;  // "http://127.0.0.1:P"
  std::string portalUrl() const;     // appServerUrl() + "/qmr"
  std::string resourceUrl() const;   // appServerUrl()
  std::string collectorUrl() const;  // "http://127.0.0.1:Q"
  std::string msgHost() const;
  uint16_t msgPort() const;

  // Points the configuration's server addresses at this peer.
  void pointConfig() const;
  void stop();

 private:
  std::unique_ptr<DemoSchool> school_;
  HttpServer http_;
  HttpServer collector_;
  MsgServer msg_;
};

}  // namespace ql::peer
