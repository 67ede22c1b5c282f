#pragma once
// The fixture for tests that talk to the servers: everything of test::Fixture plus a local peer
// (application server, portal, message server, statistics collector) started for the test on
// ephemeral loopback ports, with the configuration's server addresses pointed at it.
#include <memory>

#include "testing/Fixture.h"
#include "testpeer/Peer.h"

namespace ql::test {

// Starts a peer and points the configuration at it; the caller owns it.
std::unique_ptr<peer::Peer> startPeer(peer::PeerOptions options = {});

class PeerFixture : public Fixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  peer::Peer& peer() { return *peer_; }
  peer::HttpServer& http() { return peer_->http(); }
  peer::MsgServer& msgServer() { return peer_->msg(); }
  // Runs the loop until the peer has logged `count` requests to `path`.
  bool waitForRequests(const std::string& path, size_t count) {
    return runUntil([&] { return http().requestCount(path) >= count; });
  }
  // The HTTP transport drained, then the loop polled: after it, a reply that was going to change
  // something has done so (see peer::Peer::settle).
  bool settle() { return peer::Peer::settle(); }

 private:
  std::unique_ptr<peer::Peer> peer_;
};

}  // namespace ql::test
