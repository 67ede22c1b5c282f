#pragma once
// A recording stand-in for the TCP socket. It records what its owner asks (connects, writes, reads,
// disconnects); the test plays the other side: completes the connect, delivers bytes, completes
// writes, fails with an error kind. Those events reach the delegate at once (the test runs on the
// main loop); disconnect() announces itself on a later turn of the loop, as the real socket does.
#include <optional>

#include "platform/net/TcpSocket.h"

namespace ql::platform {

class FakeTcpSocket : public TcpSocket, public std::enable_shared_from_this<FakeTcpSocket> {
 public:
  // Makes TcpSocket::create() hand out fakes, kept in created() (until uninstall()).
  static void install();
  static void uninstall();
  static std::vector<std::shared_ptr<FakeTcpSocket>>& created();

  // What the owner asked.
  struct Write {
    std::vector<uint8_t> bytes;
    long tag;
  };
  std::optional<std::string> host;
  int32_t port = 0;
  std::vector<Write> writes;
  int readRequests = 0;  // reads asked while none was outstanding
  bool readPending = false;
  int disconnectCalls = 0;
  // Set before connect() to have the request refused at once.
  bool refuseConnect = false;

  bool connect(const std::string& host, int32_t port, std::string* error = nullptr) override;
  void write(std::vector<uint8_t> bytes, long tag) override;
  void read(long tag) override;
  void disconnect() override;
  bool isConnected() const override { return state_ == State::Connected; }

  // The other side.
  void completeConnect();
  // Delivers bytes to the outstanding read (the test checks that one is outstanding).
  void receive(std::span<const uint8_t> bytes);
  // Completes every queued write, in order.
  void completeWrites();
  void fail(SocketErrorKind kind);
  // Bytes written so far, concatenated.
  std::vector<uint8_t> written() const;

 private:
  enum class State { Idle, Connecting, Connected, Closed };
  State state_ = State::Idle;
  size_t completedWrites_ = 0;
  long readTag_ = 0;
};

}  // namespace ql::platform
