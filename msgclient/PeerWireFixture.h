#pragma once
// Test-only: the client's connection over the real Asio socket on the main loop, connected to the
// local peer's message server, with a delegate that keeps a copy of every PDU it is handed. The
// peer reads and writes PDUs with its own codec, so the client and the peer check each other.
#include <string>
#include <vector>

#include "msgclient/RNCFPConnection.h"
#include "testing/PeerFixture.h"

namespace ql::test {

class PeerWireTest : public PeerFixture {
 protected:
  struct Recorder : RNCFPConnectionDelegate {
    bool connected = false;
    std::vector<Bytes> pdus;
    void onConnectionDidConnect(RNCFPConnection&) override { connected = true; }
    void onConnectionReceive(RNCFPConnection&, std::span<const uint8_t> data, const _RNCFPHeader&,
                             std::span<const uint8_t>) override {
      pdus.emplace_back(data.begin(), data.end());
    }
  };

  void SetUp() override {
    PeerFixture::SetUp();
    recorder = std::make_shared<Recorder>();
    conn = RNCFPConnection::create(recorder);
    ASSERT_TRUE(conn->connect(msgServer().host(), msgServer().port()));
    ASSERT_TRUE(runUntil([&] { return recorder->connected && msgServer().openCount() == 1; }));
  }
  void TearDown() override {
    conn.reset();
    PeerFixture::TearDown();
  }

  // Waits until the client holds `n` PDUs and returns the n-th (1-based).
  const Bytes& waitPdu(size_t n) {
    EXPECT_TRUE(runUntil([&] { return recorder->pdus.size() >= n; })) << "PDU " << n;
    if (recorder->pdus.size() < n) recorder->pdus.resize(n);
    return recorder->pdus[n - 1];
  }
  // Sends through the connection and waits until the peer has logged `n` PDUs in all.
  void sendAndWait(BasePDU& pdu, size_t n) {
    ASSERT_TRUE(conn->sendPDU(pdu)) << pdu.lastError();
    ASSERT_TRUE(runUntil([&] { return msgServer().receivedCount() >= n; }));
  }
  static std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }
  static Bytes bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

  std::shared_ptr<Recorder> recorder;
  std::shared_ptr<RNCFPConnection> conn;
};

}  // namespace ql::test
