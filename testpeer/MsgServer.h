#pragma once
// The peer's message server: TCP on loopback, run by its own Asio io_context on its own thread, so
// a test drives the client's main loop with runUntil while the server answers. It reads the login
// PDU and answers the login result the test chose, expects the ready PDU, sends Act on demand and
// checks the replies, sends quit, goes silent, closes or resets the socket and injects framing
// noise. Other commands go to a per-command handler table that later features fill (chat, groups,
// fragments). Every public operation is thread safe; queries never block, the wait operations do.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testpeer/ChatService.h"
#include "testpeer/Fragments.h"
#include "testpeer/Wire.h"

namespace ql::peer {

// One accepted connection, as a handler sees it (on the server's thread).
class MsgConnection {
 public:
  virtual ~MsgConnection() = default;
  virtual uint64_t id() const = 0;
  virtual void send(std::string bytes) = 0;
  virtual void close() = 0;
  virtual void reset() = 0;  // abortive close (RST); unsent bytes may be lost
  // Closes (FIN) or resets (RST) once everything queued so far is written.
  virtual void endAfterWrites(bool abortive) = 0;
  virtual std::optional<LoginInfo> login() const = 0;
  // Sends a whole PDU, as fragments when its body is 10240 bytes or more (shaped by the plan).
  void sendPdu(std::string whole, const SplitPlan& plan = {}) {
    for (auto& frag : splitForSend(whole, plan)) send(std::move(frag));
  }
};

// A PDU received from a client.
struct Received {
  uint64_t connection = 0;
  Frame frame;
  bool reassembled = false;  // rebuilt from fragments (each fragment is logged too)
};

class MsgServer {
 public:
  enum class AcceptMode {
    Answer,        // accept, read and answer
    Silent,        // accept and read, answer nothing (no login result, no handler replies)
    DropOnAccept,  // accept, then close at once
    Refuse,        // stop listening: connects fail with "connection refused"
  };
  using Handler = std::function<void(MsgConnection&, const Frame&)>;

  MsgServer();
  ~MsgServer();
  MsgServer(const MsgServer&) = delete;
  MsgServer& operator=(const MsgServer&) = delete;

  // Starts listening (0: an ephemeral port) and returns the port; throws std::runtime_error.
  uint16_t start(uint16_t port = 0, const std::string& host = "127.0.0.1");
  void stop();
  uint16_t port() const;
  std::string host() const;

  // Behaviour.
  void setAcceptMode(AcceptMode mode);
  // The login result byte sent for each login; nullopt: the login is never answered.
  void setLoginResult(std::optional<uint8_t> code);
  // The built-in chat and group behaviour (answers, pictures, group table, what clients sent).
  ChatService& chat();
  // Handles a command instead of the built-in behaviour (login, Act reply, ready, chat and groups).
  // Runs on the server's thread; the PDU is logged either way.
  void setHandler(uint32_t command, Handler handler);
  void removeHandler(uint32_t command);
  // A silent server keeps reading and logging but sends nothing by itself.
  void setSilent(bool silent);

  // Actions on a connection (0: the newest open one). They queue work on the server's thread.
  Sequence sendAct(uint64_t connection = 0);
  void sendQuit(uint8_t reason, uint64_t connection = 0);
  void send(std::string bytes, uint64_t connection = 0);
  // A whole PDU, split when its body is 10240 bytes or more; a plan forces its fragments' order,
  // duplicates, digest or announced length.
  void sendPdu(std::string whole, const SplitPlan& plan = {}, uint64_t connection = 0);
  // Pushes a message (0x1200) with every field as given; returns its sequence.
  Sequence push(const PushedMessage& message, uint64_t connection = 0, const SplitPlan& plan = {});
  // Each chunk is written on its own, `gap` apart, so the client reads them as separate chunks.
  void sendChunks(std::vector<std::string> chunks,
                  std::chrono::milliseconds gap = std::chrono::milliseconds(20),
                  uint64_t connection = 0);
  // Runs `fn` on the server's thread with the connection, when it is still open (0: the newest).
  void withConnection(uint64_t connection, std::function<void(MsgConnection&)> fn);
  void close(uint64_t connection = 0);  // orderly close (FIN)
  void reset(uint64_t connection = 0);  // abortive close (RST)

  // Queries. A frame shows in them only once it is handled (chat service and handlers done), and
  // its answers leave after that: a wait on a query or on an answer sees all the frame did.
  size_t acceptedCount() const;
  size_t openCount() const;
  std::optional<uint64_t> newestConnection() const;
  bool isOpen(uint64_t connection) const;
  size_t loginCount() const;
  std::optional<LoginInfo> lastLogin() const;
  size_t readyCount() const;
  size_t actRepliesMatched() const;    // Act replies of 26 bytes carrying a sent Act's sequence
  size_t actRepliesUnmatched() const;  // Act replies with an unknown sequence or a body
  std::vector<Received> received() const;
  size_t receivedCount(std::optional<uint32_t> command = std::nullopt) const;
  std::optional<Received> lastReceived(uint32_t command) const;
  size_t bytesReceived() const;      // raw bytes read from all clients
  size_t noiseBytesDropped() const;  // bytes skipped while framing client input
  size_t closedByClientCount() const;
  // Fragments: how many arrived, how many PDUs they rebuilt, and why others were dropped.
  size_t fragmentsReceived() const;
  size_t reassembledCount() const;
  std::vector<std::string> reassemblyFailures() const;

  // Blocks until the predicate holds (checked after every server event) or the limit passes. Not
  // for the main loop while the client must run: there, use runUntil with the queries above.
  bool waitUntil(const std::function<bool()>& predicate,
                 std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

  struct Impl;  // internal; public only so that the connection class can reach it

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ql::peer
