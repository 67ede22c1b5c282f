#pragma once
// The platform's TCP socket: connect by host and port, write with a tag, read whatever bytes are
// available, disconnect. Events reach the socket's delegate on the main loop, in order. Errors
// come as kinds, never as numbers. Clearing the delegate drops the socket: none of its later
// events reach anyone.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ql::platform {

enum class SocketErrorKind { Reset, TimedOut, NetworkUnreachable, Refused, Other };

const char* socketErrorKindName(SocketErrorKind kind);

class TcpSocket;

// Receives a socket's events; every operation is optional.
class TcpSocketDelegate {
 public:
  virtual ~TcpSocketDelegate() = default;
  virtual void onSocketDidConnect(TcpSocket&) {}
  // The bytes are valid during the call only.
  virtual void onSocketDidRead(TcpSocket&, std::span<const uint8_t> /*bytes*/, long /*tag*/) {}
  virtual void onSocketDidWrite(TcpSocket&, long /*tag*/) {}
  // The socket is about to disconnect because of an error; onSocketDidDisconnect follows.
  virtual void onSocketWillDisconnect(TcpSocket&, SocketErrorKind) {}
  virtual void onSocketDidDisconnect(TcpSocket&) {}
};

class TcpSocket {
 public:
  using Factory = std::function<std::shared_ptr<TcpSocket>()>;

  // A new socket: the Asio one on the main loop, unless a factory was set.
  static std::shared_ptr<TcpSocket> create();
  // Tests put in a fake; an empty factory goes back to Asio.
  static void setFactory(Factory factory);

  virtual ~TcpSocket() = default;

  void setDelegate(std::weak_ptr<TcpSocketDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<TcpSocketDelegate> delegate() const { return delegate_.lock(); }

  // Starts connecting; the outcome arrives as events. False when the request is refused at once
  // (the socket was used before, no host, a port outside 1-65535), with the reason in `error`.
  virtual bool connect(const std::string& host, int32_t port, std::string* error = nullptr) = 0;
  // Queues bytes on a connected socket; onSocketDidWrite(tag) follows once they are written.
  virtual void write(std::vector<uint8_t> bytes, long tag) = 0;
  // Asks for the next bytes that arrive. One read is outstanding at a time: asking again while
  // one is pending changes nothing.
  virtual void read(long tag) = 0;
  // Closes at once; onSocketDidDisconnect follows (on a later turn of the loop).
  virtual void disconnect() = 0;
  virtual bool isConnected() const = 0;

 private:
  std::weak_ptr<TcpSocketDelegate> delegate_;
};

}  // namespace ql::platform
