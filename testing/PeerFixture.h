#pragma once
// The fixture for tests that talk to the servers: everything of test::Fixture plus a local peer
// (application server, portal, message server, statistics collector) started for the test on
// ephemeral loopback ports, with the configuration's server addresses pointed at it.
#include <memory>

#include "testing/Fixture.h"
#include "testing/Settle.h"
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
  // The app quiet (see test::settle): after it, a reply that was going to change something has
  // done so, and so has whatever it started.
  bool settle() { return test::settle(); }
  // Waits until the peer has logged `count` requests to `path`, then settles; either failing
  // fails the test.
  bool settleAfter(const std::string& path, size_t count) {
    const bool arrived = waitForRequests(path, count);
    EXPECT_TRUE(arrived) << "fewer than " << count << " requests to " << path;
    return arrived && settle();
  }

 private:
  std::unique_ptr<peer::Peer> peer_;
};

}  // namespace ql::test
