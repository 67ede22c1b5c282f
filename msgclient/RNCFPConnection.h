#pragma once
// One TCP connection to the message server: opens the platform socket, sends encoded PDUs, frames
// the incoming stream into whole PDUs, answers the server's Act by itself and reports everything
// else to its delegate. One connection object serves one connection attempt.
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "msgclient/proto/BasePDU.h"
#include "msgclient/proto/PDUFramer.h"
#include "platform/loop/MainLoop.h"
#include "platform/net/TcpSocket.h"

namespace ql {

class RNCFPConnection;

// What a connection reports; every operation is optional.
class RNCFPConnectionDelegate {
 public:
  virtual ~RNCFPConnectionDelegate() = default;
  virtual void onConnectionDidDisconnect(RNCFPConnection&) {}
  virtual void onConnectionDidConnect(RNCFPConnection&) {}
  // Connecting failed, or the socket is about to disconnect with an error (codes on the class).
  virtual void onConnectionDidConnectFail(RNCFPConnection&, int /*error*/) {}
  // A PDU other than an Act. The views are valid during the call only; copy what you keep.
  virtual void onConnectionReceive(RNCFPConnection&, std::span<const uint8_t> /*data*/,
                                   const _RNCFPHeader& /*header*/,
                                   std::span<const uint8_t> /*body*/) {}
  virtual void onConnectionDidWriteData(RNCFPConnection&, long /*tag*/) {}
};

class RNCFPConnection : public std::enable_shared_from_this<RNCFPConnection> {
 public:
  // Failure codes given to onConnectionDidConnectFail.
  static constexpr int kErrorConnectRefusedAtOnce = 14;
  static constexpr int kErrorReset = 2;
  static constexpr int kErrorTimedOut = 9;
  static constexpr int kErrorNetworkUnreachable = 1;
  static constexpr int kErrorRefused = 11;
  static constexpr int kErrorOther = 5;
  static int failureCode(platform::SocketErrorKind kind);

  // A connection with no socket, the given delegate and an empty receive buffer.
  static std::shared_ptr<RNCFPConnection> create(std::weak_ptr<RNCFPConnectionDelegate> delegate);
  // Dropping a connection drops its socket too: none of the socket's later events reach it.
  ~RNCFPConnection();
  RNCFPConnection(const RNCFPConnection&) = delete;
  RNCFPConnection& operator=(const RNCFPConnection&) = delete;

  // True when the attempt has started. False, touching nothing, when the connection already has
  // a socket; false with failure code 14 when the socket refuses the request at once (the socket
  // then stays, so this object cannot try again).
  bool connect(const std::string& host, int32_t port);
  void disconnect();
  // Queues bytes on the open socket; false when there is no connected socket.
  bool rawSend(std::span<const uint8_t> data);
  // Encodes and sends a PDU; false when it cannot be encoded or there is no connected socket.
  bool sendPDU(BasePDU& pdu);

  // Frames a chunk just read and hands every whole PDU to onReceive.
  void splitPacket(std::span<const uint8_t> data);
  void onReceive(std::span<const uint8_t> data, const _RNCFPHeader& header,
                 std::span<const uint8_t> body);
  // Answers an Act with a header-only 0x80000003 carrying its sequence and stamps lastActTime.
  void onAct(const _RNCFPHeader& header);

  std::shared_ptr<RNCFPConnectionDelegate> m_theDelegate() const { return delegate_.lock(); }
  void setM_theDelegate(std::weak_ptr<RNCFPConnectionDelegate> d) { delegate_ = std::move(d); }
  std::optional<platform::TimePoint> lastActTime() const { return lastActTime_; }
  void setLastActTime(std::optional<platform::TimePoint> t) { lastActTime_ = t; }
  std::shared_ptr<platform::TcpSocket> m_theSocket() const { return socket_; }
  const PDUFramer& receiveBuffer() const { return framer_; }

 private:
  class SocketEvents;
  explicit RNCFPConnection(std::weak_ptr<RNCFPConnectionDelegate> delegate);

  void socketDidConnect();
  void socketDidRead(std::span<const uint8_t> bytes);
  void socketDidWrite(long tag);
  void socketWillDisconnect(platform::SocketErrorKind kind);
  void socketDidDisconnect();
  void requestRead();

  std::weak_ptr<RNCFPConnectionDelegate> delegate_;
  std::shared_ptr<platform::TcpSocket> socket_;
  std::shared_ptr<SocketEvents> events_;
  PDUFramer framer_;
  std::optional<platform::TimePoint> lastActTime_;
};

}  // namespace ql
