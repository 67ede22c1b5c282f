#include "testing/PeerFixture.h"

namespace ql::test {

std::unique_ptr<peer::Peer> startPeer(peer::PeerOptions options) {
  auto p = std::make_unique<peer::Peer>(std::move(options));
  p->pointConfig();
  return p;
}

void PeerFixture::SetUp() {
  Fixture::SetUp();
  peer_ = startPeer();
}

void PeerFixture::TearDown() {
  Fixture::TearDown();
  // Stopped after the loop's last poll, so that nothing the client still does finds it gone early.
  peer_.reset();
}

}  // namespace ql::test
