/*
 * Tests the message server from a raw loopback client. The fixture starts the server on an
 * ephemeral port in SetUp, and its helpers connect a RawClient, send a login and read the 27-byte
 * login result. The cases cover login answers and ready counting, framing of split and coalesced
 * input with noise in between, Act reply matching, byte-exact output, FIN against RST, accept
 * modes, per-command handlers, and a frame showing in the queries only after its handler returns.
 * Each test syncs either through server.waitUntil on a count query or through a blocking client
 * read of an exact byte count.
 */
#include "testpeer/MsgServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "testpeer/DemoSchool.h"
#include "testpeer/PeerTestClients.h"

namespace ql::peer {
namespace {

using probe::RawClient;

// The one login every test sends; the handler test expects the first two characters of its name to
// be "a1".
const LoginInfo kLogin{
    2, "0123456789abcdef0123456789abcdef", kWangId, "20260901080000", kWangId + "|DEVICE|0", true};

class MsgServerTest : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }
  void connect() { ASSERT_EQ(client.connect(server.port()), 0); }
  // Logs in and reads the one-byte login result.
  std::string login() {
    EXPECT_TRUE(client.send(buildLogin(kLogin)));
    // A 26-byte header plus the one result byte.
    return client.read(27);
  }
  MsgServer server;
  RawClient client;
};

TEST_F(MsgServerTest, AnswersTheLoginWithTheChosenResultAndCountsTheReady) {
  // Each code is answered on a fresh connection, so loginCount ends at 3 and lastLogin holds the
  // third login.
  for (uint8_t code : {0, 1, 8}) {
    SCOPED_TRACE(int(code));
    server.setLoginResult(code);
    RawClient c;
    ASSERT_EQ(c.connect(server.port()), 0);
    const std::string pdu = buildLogin(kLogin);
    ASSERT_TRUE(c.send(pdu));
    const std::string reply = c.read(27);
    ASSERT_EQ(reply.size(), 27u);
    Header h = readHeader(reply);
    EXPECT_EQ(h.length, 27);
    EXPECT_EQ(h.command, cmd::kLoginResp);
    // The login answer carries the login's own sequence.
    EXPECT_EQ(h.sequence, readHeader(pdu).sequence);
    EXPECT_EQ(static_cast<uint8_t>(reply[26]), code);
  }
  auto l = server.lastLogin();
  ASSERT_TRUE(l);
  EXPECT_TRUE(l->complete);
  EXPECT_EQ(l->token, kLogin.token);
  EXPECT_EQ(l->name, kLogin.name);
  EXPECT_EQ(l->timestamp, kLogin.timestamp);
  EXPECT_EQ(l->extInfo, kLogin.extInfo);
  EXPECT_EQ(server.loginCount(), 3u);

  // The fixture's client never logged in, yet its ready PDU is still counted.
  connect();
  client.send(headerOnly(cmd::kReady));
  EXPECT_TRUE(server.waitUntil([&] { return server.readyCount() == 1; }));
}

TEST_F(MsgServerTest, ReadsALoginSplitOverChunksAndPdusCoalescedInOneChunk) {
  connect();
  const std::string pdu = buildLogin(kLogin);
  size_t sent = 0;
  // The server counts the login only once the last chunk completes the PDU.
  for (const auto& chunk : noise::split(pdu, {10, 20})) {
    ASSERT_TRUE(client.send(chunk));
    sent += chunk.size();
    // Each chunk is read on its own before the next goes out.
    ASSERT_TRUE(server.waitUntil([&] { return server.bytesReceived() == sent; }));
    EXPECT_EQ(server.loginCount(), sent == pdu.size() ? 1u : 0u);
  }
  EXPECT_EQ(client.read(27).size(), 27u);

  // A sequence ending in a non-zero byte: after a zero, 00 00 A0 00 would read as a length of 160.
  Sequence seq = randomSequence();
  seq[15] = 0x5A;
  const std::string ready = headerOnly(cmd::kReady, seq);
  const std::string other = PduWriter(cmd::kGroupDetail).fixed("g1", 32).finish();
  // Ready, 26 bytes of over-long-length noise and a group detail PDU go out in one write; the
  // server must skip the noise and frame both PDUs.
  client.send(noise::coalesce({ready, noise::overLongLength(), other}));
  // Three frames: the earlier login, then ready and the group detail.
  ASSERT_TRUE(server.waitUntil([&] { return server.receivedCount() == 3; }));
  auto log = server.received();
  EXPECT_EQ(log[1].frame.bytes, ready);
  EXPECT_EQ(log[2].frame.bytes, other);
  // Exactly the noise is skipped, no byte of either PDU.
  EXPECT_EQ(server.noiseBytesDropped(), 26u);
}

TEST_F(MsgServerTest, ActRepliesAreCheckedAgainstTheSentSequence) {
  connect();
  login();
  ASSERT_TRUE(server.waitUntil([&] { return server.openCount() == 1; }));
  const Sequence seq = server.sendAct();
  // An Act is header only, 26 bytes.
  const std::string act = client.read(26);
  ASSERT_EQ(act, headerOnly(cmd::kAct, seq));
  client.send(headerOnly(cmd::kActResp, seq));
  client.send(headerOnly(cmd::kActResp, randomSequence()));
  client.send(PduWriter(cmd::kActResp, seq).u8(1).finish());  // already answered, and a body
  // The reply with an unknown sequence and the one with a body are unmatched; only the plain reply
  // to the sent Act matches.
  EXPECT_TRUE(server.waitUntil([&] { return server.actRepliesUnmatched() == 2; }));
  EXPECT_EQ(server.actRepliesMatched(), 1u);
}

TEST_F(MsgServerTest, SendsQuitChunksAndNoiseByteForByte) {
  connect();
  login();
  const std::string pdu = PduWriter(cmd::kMsgToClient).bytes(std::string(300, 'm')).finish();
  // Quit, the chunks 5 ms apart, then the coalesced write reach the client as one stream in this
  // order.
  server.sendQuit(1);
  server.sendChunks(noise::split(pdu, {10, 20}), std::chrono::milliseconds(5));
  server.send(noise::coalesce({noise::overLongLength(), noise::shortLength(3), pdu}));

  const std::string quit = client.read(27);
  ASSERT_EQ(quit.size(), 27u);
  EXPECT_EQ(readHeader(quit).command, cmd::kQuit);
  EXPECT_EQ(readHeader(quit).length, 27);
  EXPECT_EQ(quit[26], 1);
  EXPECT_EQ(client.read(pdu.size()), pdu);
  const std::string expected = noise::overLongLength() + noise::shortLength(3) + pdu;
  EXPECT_EQ(client.read(expected.size()), expected);
  // The short-length noise's length field sits right after the 26-byte over-long noise and reads
  // 3.
  EXPECT_EQ(expected.substr(26, 4), std::string("\0\0\0\x03", 4));
}

TEST_F(MsgServerTest, ClosesOrResetsTheConnection) {
  connect();
  login();
  // An orderly close shows to the client as end of stream with no error.
  server.close();
  EXPECT_TRUE(client.waitClosed());
  EXPECT_EQ(client.lastError(), 0);

  RawClient second;
  ASSERT_EQ(second.connect(server.port()), 0);
  // Waiting here makes the default connection 0 the second client, the newest open one, before the
  // reset.
  ASSERT_TRUE(
      server.waitUntil([&] { return server.acceptedCount() == 2 && server.openCount() == 1; }));
  server.reset();
  EXPECT_TRUE(second.waitClosed());
  EXPECT_EQ(second.lastError(), ECONNRESET);
}

TEST_F(MsgServerTest, AcceptModes) {
  server.setAcceptMode(MsgServer::AcceptMode::Refuse);
  // Refuse stops listening, so connect reports ECONNREFUSED.
  EXPECT_EQ(client.connect(server.port()), ECONNREFUSED);

  server.setAcceptMode(MsgServer::AcceptMode::DropOnAccept);
  connect();
  EXPECT_TRUE(client.waitClosed());

  // Silent: the login is read and logged but never answered; the Act sent afterwards is the first
  // thing the client sees.
  server.setAcceptMode(MsgServer::AcceptMode::Silent);
  RawClient quiet;
  ASSERT_EQ(quiet.connect(server.port()), 0);
  quiet.send(buildLogin(kLogin));
  // Waiting for the login to be read puts the Act after it, so the Act is the first thing the
  // client reads.
  ASSERT_TRUE(server.waitUntil([&] { return server.loginCount() == 1; }));
  server.sendAct();
  EXPECT_EQ(readHeader(quiet.read(26)).command, cmd::kAct);
}

TEST_F(MsgServerTest, HandlersAnswerTheirCommandAndSeeTheLogin) {
  server.setHandler(cmd::kMsgFromClient, [](MsgConnection& c, const Frame& f) {
    PduReader r(f.bytes);
    const int32_t toType = r.i32();
    c.send(PduWriter(cmd::kMsgFromClient | cmd::kResponse, f.header.sequence)
               .i32(toType)
               .str8(c.login() ? c.login()->name.substr(0, 2) : "")
               .finish());
  });
  connect();
  login();
  const std::string msg = PduWriter(cmd::kMsgFromClient).i32(2).fixed("g", 32).finish();
  client.send(msg);
  // Header, the four-byte toType, a length byte and two name characters.
  const std::string ack = client.read(26 + 4 + 3);
  ASSERT_EQ(ack.size(), 33u);
  EXPECT_EQ(readHeader(ack).command, 0x80001100u);
  EXPECT_EQ(readHeader(ack).sequence, readHeader(msg).sequence);
  // toType 2 as four big-endian bytes, then length 2 and "a1".
  EXPECT_EQ(ack.substr(26), std::string("\0\0\0\x02\x02"
                                        "a1",
                                        7));
  EXPECT_EQ(server.lastReceived(cmd::kMsgFromClient)->frame.bytes, msg);
}

// A test that waits for a frame to be logged or counted, or for its answer, reads what the chat
// service and the handlers did with it at once: nothing of the frame shows while it is handled.
TEST_F(MsgServerTest, AFrameShowsInTheLogOnlyOnceItsHandlerIsDone) {
  std::promise<void> entered, release;
  auto released = release.get_future().share();
  std::atomic<int> handled = 0;
  // The handler writes its answer, then blocks until the test releases it.
  server.setHandler(cmd::kMsgFromClient, [&](MsgConnection& c, const Frame& f) {
    c.send(headerOnly(cmd::kMsgFromClient | cmd::kResponse, f.header.sequence));
    entered.set_value();
    released.wait();
    ++handled;
  });
  connect();
  login();
  client.send(PduWriter(cmd::kMsgFromClient).i32(2).fixed("g", 32).finish());
  entered.get_future().wait();
  // The PDU has been read and its handler has started, but it is not logged yet.
  EXPECT_EQ(server.receivedCount(cmd::kMsgFromClient), 0u);
  EXPECT_FALSE(server.lastReceived(cmd::kMsgFromClient));
  release.set_value();

  EXPECT_EQ(readHeader(client.read(26)).command, 0x80001100u);
  // Once the answer has been read, the frame is already counted, as MsgServer.h promises.
  EXPECT_EQ(server.receivedCount(cmd::kMsgFromClient), 1u);
  EXPECT_EQ(handled, 1);

  // The built-in chat service: once a message is counted, it is among the messages.
  server.removeHandler(cmd::kMsgFromClient);
  server.chat().setSendAck(std::nullopt);
  for (size_t n = 2; n <= 40; ++n) {
    client.send(PduWriter(cmd::kMsgFromClient).i32(2).fixed("g", 32).finish());
    ASSERT_TRUE(server.waitUntil([&] { return server.receivedCount(cmd::kMsgFromClient) == n; }));
    // The first message went to the removed handler, not the chat service, hence n - 1.
    ASSERT_EQ(server.chat().messages().size(), n - 1);
  }
}

}  // namespace
}  // namespace ql::peer
