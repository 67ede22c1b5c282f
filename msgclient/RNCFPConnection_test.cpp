// The connection on the recording fake socket (event order, Act, failure codes, drops) and on a
// real loopback socket that the test listens on itself.
#include "msgclient/RNCFPConnection.h"

#include <gtest/gtest.h>

#include <asio.hpp>

#include "msgclient/proto/WireBytes.h"
#include "platform/net/AsioTcpSocket.h"
#include "platform/net/FakeTcpSocket.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

using platform::FakeTcpSocket;
using platform::SocketErrorKind;
using test::kTestSequence;
using test::WireBytes;

// Records every delegate call in order.
class RecordingDelegate : public RNCFPConnectionDelegate {
 public:
  // Each delegate call as a short text, in call order.
  std::vector<std::string> events;
  // Whole PDUs are copied out, because the views are valid only during the call.
  std::vector<Bytes> received;
  std::vector<int> failures;
  // Optional hook run inside onConnectionDidConnect.
  std::function<void()> onConnect;

  void onConnectionDidDisconnect(RNCFPConnection&) override { events.push_back("disconnect"); }
  void onConnectionDidConnect(RNCFPConnection&) override {
    events.push_back("connect");
    if (onConnect) onConnect();
  }
  void onConnectionDidConnectFail(RNCFPConnection&, int error) override {
    events.push_back("fail " + std::to_string(error));
    failures.push_back(error);
  }
  void onConnectionReceive(RNCFPConnection&, std::span<const uint8_t> data, const _RNCFPHeader& h,
                           std::span<const uint8_t> body) override {
    events.push_back("receive " + std::to_string(h.command));
    // The whole view spans exactly the header's length, and the body is that length minus the
    // 26-byte header.
    EXPECT_EQ(data.size(), static_cast<size_t>(h.length));
    EXPECT_EQ(body.size(), data.size() - 26);
    received.emplace_back(data.begin(), data.end());
  }
  void onConnectionDidWriteData(RNCFPConnection&, long tag) override {
    events.push_back("wrote " + std::to_string(tag));
  }
};

// Installs the fake socket, so connect creates FakeTcpSocket objects that the tests drive by hand.
class RNCFPConnectionFakeTest : public test::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    FakeTcpSocket::install();
    delegate = std::make_shared<RecordingDelegate>();
    conn = RNCFPConnection::create(delegate);
  }
  void TearDown() override {
    // The connection is dropped while the fake is still installed.
    conn.reset();
    FakeTcpSocket::uninstall();
    Fixture::TearDown();
  }
  // Connects and completes the fake attempt, so the delegate has heard connect and a read is
  // pending.
  FakeTcpSocket& connected() {
    EXPECT_TRUE(conn->connect("msg.example", 10000));
    auto& s = *FakeTcpSocket::created().back();
    s.completeConnect();
    return s;
  }

  std::shared_ptr<RecordingDelegate> delegate;
  std::shared_ptr<RNCFPConnection> conn;
};

TEST_F(RNCFPConnectionFakeTest, ConnectsOnceThenReadsContinuously) {
  bool readOutstandingAtConnect = true;
  delegate->onConnect = [&] {
    // Records whether a read had been requested by the time the delegate heard of the connection.
    readOutstandingAtConnect = FakeTcpSocket::created().back()->readPending;
  };
  auto& s = connected();
  EXPECT_EQ(s.host, "msg.example");
  EXPECT_EQ(s.port, 10000);
  EXPECT_FALSE(readOutstandingAtConnect);  // the delegate first, then the first read
  EXPECT_TRUE(s.readPending);
  // The connection keeps its socket, so a second connect is refused and creates no new socket.
  EXPECT_FALSE(conn->connect("msg.example", 10000));  // one object, one attempt
  EXPECT_EQ(FakeTcpSocket::created().size(), 1u);

  // Two PDUs, the second over two reads; one read is outstanding after each.
  auto a = WireBytes::header(0x1200, kTestSequence).str("body").pdu();
  // b is split 10 bytes in, inside its header, so the framer must hold that start until the second
  // read.
  auto b = WireBytes::header(0x80001500u, kTestSequence).u8(0).pdu();
  Bytes first = a;
  first.insert(first.end(), b.begin(), b.begin() + 10);
  s.receive(first);
  s.receive(Bytes(b.begin() + 10, b.end()));
  EXPECT_EQ(delegate->received, (std::vector<Bytes>{a, b}));
  // Three reads: one after connecting and one after each of the two chunks.
  EXPECT_EQ(s.readRequests, 3);
  EXPECT_TRUE(s.readPending);

  // A write done asks for no second read and then tells the delegate with the tag.
  ASSERT_TRUE(conn->rawSend(a));
  s.completeWrites();
  // socketDidWrite asks for a read again, yet the count stays 3 because one is already pending.
  EXPECT_EQ(s.readRequests, 3);
  EXPECT_EQ(delegate->events,
            (std::vector<std::string>{"connect", "receive 4608", "receive 2147489024", "wrote 0"}));
}

TEST_F(RNCFPConnectionFakeTest, AnswersActWithItsSequenceAndStampsTheTime) {
  auto& s = connected();
  EXPECT_FALSE(conn->lastActTime());
  // Moving the clock first makes the Act's stamp differ from the connect time.
  advance(42);
  PDUSequence seq = RncfUtils::createGUID();
  s.receive(WireBytes::header(0x3, seq).pdu());
  // The reply is a header-only PDU of 26 bytes carrying the Act's sequence.
  EXPECT_EQ(s.written(), WireBytes::header(0x80000003u, seq).withLength(26));
  EXPECT_EQ(conn->lastActTime(), loop().now());
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"connect"}));  // the Act stays inside
}

TEST_F(RNCFPConnectionFakeTest, SendsOnlyOnAConnectedSocket) {
  BasePDU pdu(kCmdReady);
  EXPECT_FALSE(conn->sendPDU(pdu));  // no socket
  ASSERT_TRUE(conn->connect("msg.example", 10000));
  // Before completeConnect the fake is not connected, so rawSend refuses.
  EXPECT_FALSE(conn->sendPDU(pdu));  // still connecting
  auto& s = *FakeTcpSocket::created().back();
  s.completeConnect();
  EXPECT_TRUE(conn->sendPDU(pdu));
  ASSERT_EQ(s.writes.size(), 1u);
  // A BasePDU with no body encodes to the 26-byte header alone.
  EXPECT_EQ(s.writes[0].bytes.size(), 26u);
  EXPECT_EQ(s.writes[0].tag, 0);
  conn->disconnect();
  // Right after disconnect the socket already counts as not connected, before its disconnect event
  // arrives.
  EXPECT_FALSE(conn->sendPDU(pdu));
  // socketDidDisconnect releases the socket; from then on rawSend finds none.
  runUntil([&] { return !conn->m_theSocket(); });
  EXPECT_FALSE(conn->rawSend(s.writes[0].bytes));
  EXPECT_EQ(delegate->events.back(), "disconnect");
}

TEST_F(RNCFPConnectionFakeTest, ErrorKindsBecomeFailureCodesThenTheDisconnect) {
  // The same pairs that failureCode maps.
  const std::pair<SocketErrorKind, int> rows[] = {{SocketErrorKind::Reset, 2},
                                                  {SocketErrorKind::TimedOut, 9},
                                                  {SocketErrorKind::NetworkUnreachable, 1},
                                                  {SocketErrorKind::Refused, 11},
                                                  {SocketErrorKind::Other, 5}};
  for (auto [kind, code] : rows) {
    auto d = std::make_shared<RecordingDelegate>();
    auto c = RNCFPConnection::create(d);
    ASSERT_TRUE(c->connect("msg.example", 10000));
    FakeTcpSocket::created().back()->fail(kind);
    // socketWillDisconnect reports the code first, then socketDidDisconnect reports the end.
    EXPECT_EQ(d->events, (std::vector<std::string>{"fail " + std::to_string(code), "disconnect"}));
    EXPECT_FALSE(c->m_theSocket());
  }
}

TEST_F(RNCFPConnectionFakeTest, RequestRefusedAtOnceGivesFourteenAndKeepsTheSocket) {
  // A factory whose sockets refuse the connect call itself, while still recording each one in
  // created().
  FakeTcpSocket::setFactory([] {
    auto s = std::make_shared<FakeTcpSocket>();
    s->refuseConnect = true;
    FakeTcpSocket::created().push_back(s);
    return s;
  });
  EXPECT_FALSE(conn->connect("msg.example", 10000));
  EXPECT_EQ(delegate->failures, std::vector<int>{14});
  // The refused socket is kept, and that is what blocks the second attempt.
  EXPECT_TRUE(conn->m_theSocket());
  EXPECT_FALSE(conn->connect("msg.example", 10000));
  EXPECT_EQ(delegate->failures, std::vector<int>{14});  // the second call touched nothing
}

TEST_F(RNCFPConnectionFakeTest, DroppedConnectionHearsNothingMore) {
  auto& s = connected();
  std::weak_ptr<RNCFPConnection> weak = conn;
  // The last owner lets go: the destructor clears the socket's delegate and disconnects it once.
  conn.reset();  // the owner drops it mid-connection
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(s.disconnectCalls, 1);
  s.receive(WireBytes::header(0x1200, kTestSequence).pdu());
  s.fail(SocketErrorKind::Reset);
  // Late reads and failures find the forwarder's weak owner expired and go nowhere.
  loop().poll();
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"connect"}));

  // A cleared delegate hears nothing either, though the connection lives on.
  auto c = RNCFPConnection::create(delegate);
  ASSERT_TRUE(c->connect("msg.example", 10000));
  // The connection lives on but has no delegate, so its own forwarding finds no one.
  c->setM_theDelegate({});
  FakeTcpSocket::created().back()->completeConnect();
  FakeTcpSocket::created().back()->fail(SocketErrorKind::Other);
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"connect"}));
}

// A listening socket on 127.0.0.1 that the test drives on the main loop.
class RNCFPConnectionLoopbackTest : public test::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // Port 0 lets the system pick a free port, which the next line reads back.
    acceptor = std::make_unique<asio::ip::tcp::acceptor>(
        loop().io(), asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    port = acceptor->local_endpoint().port();
    delegate = std::make_shared<RecordingDelegate>();
  }
  void TearDown() override {
    peer.reset();
    acceptor.reset();
    // One poll after closing lets the handlers still pending on the closed sockets run before the
    // fixture ends.
    loop().poll();
    Fixture::TearDown();
  }
  void accept() {
    peer = std::make_unique<asio::ip::tcp::socket>(loop().io());
    // accepted becomes true only when the accept completes without an error.
    acceptor->async_accept(*peer, [this](std::error_code ec) { accepted = !ec; });
  }
  // Reads exactly n bytes from the client, running the loop until they have arrived.
  Bytes readFromPeer(size_t n) {
    Bytes out(n);
    bool done = false;
    asio::async_read(*peer, asio::buffer(out), [&](std::error_code ec, size_t) { done = !ec; });
    EXPECT_TRUE(runUntil([&] { return done; }));
    return out;
  }
  void writeFromPeer(const Bytes& bytes) {
    bool done = false;
    asio::async_write(*peer, asio::buffer(bytes), [&](std::error_code, size_t) { done = true; });
    EXPECT_TRUE(runUntil([&] { return done; }));
  }

  std::unique_ptr<asio::ip::tcp::acceptor> acceptor;
  std::unique_ptr<asio::ip::tcp::socket> peer;
  uint16_t port = 0;
  bool accepted = false;
  std::shared_ptr<RecordingDelegate> delegate;
};

TEST_F(RNCFPConnectionLoopbackTest, ConnectsAnswersActAndDeliversPDUs) {
  accept();
  auto conn = RNCFPConnection::create(delegate);
  ASSERT_TRUE(conn->connect("127.0.0.1", port));
  // The socket already exists, so a second attempt is refused at once.
  EXPECT_FALSE(conn->connect("127.0.0.1", port));
  ASSERT_TRUE(runUntil([&] { return accepted && !delegate->events.empty(); }));
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"connect"}));

  PDUSequence seq = RncfUtils::createGUID();
  auto push = WireBytes::header(0x1200, kTestSequence).str("pushed").pdu();
  // The Act and the pushed PDU arrive in one write, so the connection must answer the first and
  // deliver the second from the same stream.
  Bytes stream = WireBytes::header(0x3, seq).pdu();
  stream.insert(stream.end(), push.begin(), push.end());
  writeFromPeer(stream);
  // The 26-byte Act reply reaches the peer with the Act's sequence.
  EXPECT_EQ(readFromPeer(26), WireBytes::header(0x80000003u, seq).withLength(26));
  ASSERT_TRUE(runUntil([&] { return delegate->received.size() == 1; }));
  EXPECT_EQ(delegate->received[0], push);
  EXPECT_EQ(conn->lastActTime(), loop().now());

  // The client's own PDU reaches the peer; the peer's close ends in the disconnect.
  BasePDU ready(kCmdReady);
  ASSERT_TRUE(conn->sendPDU(ready));
  EXPECT_EQ(readFromPeer(26).size(), 26u);
  // An orderly close from the peer ends in the disconnect; the socket is released and sends fail.
  peer->close();
  ASSERT_TRUE(runUntil([&] { return delegate->events.back() == "disconnect"; }));
  EXPECT_FALSE(conn->m_theSocket());
  EXPECT_FALSE(conn->sendPDU(ready));
}

TEST_F(RNCFPConnectionLoopbackTest, ClosedPortGivesElevenThenTheDisconnect) {
  // With the listener closed the system refuses the attempt; this is reported as 11, with no
  // connect before it.
  acceptor.reset();  // nothing listens on the port any more
  auto conn = RNCFPConnection::create(delegate);
  ASSERT_TRUE(conn->connect("127.0.0.1", port));
  ASSERT_TRUE(runUntil(
      [&] { return !delegate->events.empty() && delegate->events.back() == "disconnect"; }));
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"fail 11", "disconnect"}));
}

TEST_F(RNCFPConnectionLoopbackTest, ResetByThePeerGivesTwoThenTheDisconnect) {
  accept();
  auto conn = RNCFPConnection::create(delegate);
  ASSERT_TRUE(conn->connect("127.0.0.1", port));
  ASSERT_TRUE(runUntil([&] { return accepted && !delegate->events.empty(); }));
  // Zero linger makes close send a reset, which maps to Reset and code 2.
  peer->set_option(asio::socket_base::linger(true, 0));  // close with a reset
  peer->close();
  ASSERT_TRUE(runUntil([&] { return delegate->events.back() == "disconnect"; }));
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"connect", "fail 2", "disconnect"}));
}

TEST_F(RNCFPConnectionLoopbackTest, RequestsRefusedAtOnceGiveFourteen) {
  for (auto [host, p] : std::vector<std::pair<std::string, int32_t>>{
           {"", 10000}, {"127.0.0.1", 0}, {"127.0.0.1", 70000}}) {
    auto d = std::make_shared<RecordingDelegate>();
    auto conn = RNCFPConnection::create(d);
    EXPECT_FALSE(conn->connect(host, p));
    EXPECT_EQ(d->failures, std::vector<int>{14});
  }
}

TEST_F(RNCFPConnectionLoopbackTest, DroppedConnectionsLateEventsNeverArrive) {
  accept();
  auto conn = RNCFPConnection::create(delegate);
  ASSERT_TRUE(conn->connect("127.0.0.1", port));
  conn.reset();  // replaced mid-attempt: its connect completion is still pending
  ASSERT_TRUE(runUntil([&] { return accepted; }));
  // Whatever the peer does now reaches no one.
  asio::error_code ec;
  // Written synchronously with the error discarded; whatever the client's side receives, no one
  // should hear of it.
  asio::write(*peer, asio::buffer(WireBytes::header(0x1200, kTestSequence).pdu()), ec);
  // The dropped connection closed its socket: the peer reads the end of the stream.
  bool closed = false;
  std::array<uint8_t, 64> sink;
  peer->async_read_some(asio::buffer(sink), [&](std::error_code e, size_t) { closed = bool(e); });
  ASSERT_TRUE(runUntil([&] { return closed; }));
  loop().poll();
  // Neither connect nor receive reached the delegate.
  EXPECT_TRUE(delegate->events.empty());
}

// Asio errors map to the five kinds; host_not_found and host_unreachable both fall under Other,
// which failureCode turns into 5.
TEST(AsioTcpSocketTest, ErrorsMapByKind) {
  using platform::AsioTcpSocket;
  EXPECT_EQ(AsioTcpSocket::errorKind(asio::error::connection_reset), SocketErrorKind::Reset);
  EXPECT_EQ(AsioTcpSocket::errorKind(std::make_error_code(std::errc::timed_out)),
            SocketErrorKind::TimedOut);
  EXPECT_EQ(AsioTcpSocket::errorKind(asio::error::network_unreachable),
            SocketErrorKind::NetworkUnreachable);
  EXPECT_EQ(AsioTcpSocket::errorKind(asio::error::connection_refused), SocketErrorKind::Refused);
  EXPECT_EQ(AsioTcpSocket::errorKind(asio::error::host_not_found), SocketErrorKind::Other);
  EXPECT_EQ(AsioTcpSocket::errorKind(asio::error::host_unreachable), SocketErrorKind::Other);
}

}  // namespace
}  // namespace ql
