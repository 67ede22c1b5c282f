/*
 * Drives one platform socket for the protocol. connect creates the socket with a SocketEvents
 * forwarder, and the socket's events come back through the socketDid handlers. Incoming bytes go
 * through the framer to onReceive, which answers Acts here and passes every other PDU to the
 * delegate. A new read is requested after connecting and after each read, so one read stays
 * outstanding. On disconnect the socket and the forwarder are released. Several handlers hold a
 * shared_ptr to this object, because the delegate may drop its last outside reference during the
 * call.
 */
#include "msgclient/RNCFPConnection.h"

#include "platform/log/Log.h"

namespace ql {

// Forwards socket events to the connection while it lives; the socket holds it weakly, so a
// dropped connection hears nothing more.
class RNCFPConnection::SocketEvents : public platform::TcpSocketDelegate {
 public:
  explicit SocketEvents(std::weak_ptr<RNCFPConnection> owner) : owner_(std::move(owner)) {}
  void onSocketDidConnect(platform::TcpSocket&) override {
    if (auto c = owner_.lock()) c->socketDidConnect();
  }
  void onSocketDidRead(platform::TcpSocket&, std::span<const uint8_t> bytes, long) override {
    if (auto c = owner_.lock()) c->socketDidRead(bytes);
  }
  void onSocketDidWrite(platform::TcpSocket&, long tag) override {
    if (auto c = owner_.lock()) c->socketDidWrite(tag);
  }
  void onSocketWillDisconnect(platform::TcpSocket&, platform::SocketErrorKind kind) override {
    if (auto c = owner_.lock()) c->socketWillDisconnect(kind);
  }
  void onSocketDidDisconnect(platform::TcpSocket&) override {
    if (auto c = owner_.lock()) c->socketDidDisconnect();
  }

 private:
  std::weak_ptr<RNCFPConnection> owner_;
};

int RNCFPConnection::failureCode(platform::SocketErrorKind kind) {
  switch (kind) {
    case platform::SocketErrorKind::Reset:
      return kErrorReset;
    case platform::SocketErrorKind::TimedOut:
      return kErrorTimedOut;
    case platform::SocketErrorKind::NetworkUnreachable:
      return kErrorNetworkUnreachable;
    case platform::SocketErrorKind::Refused:
      return kErrorRefused;
    case platform::SocketErrorKind::Other:
      return kErrorOther;
  }
  // A value outside the five named kinds falls out of the switch and also gets kErrorOther.
  return kErrorOther;
}

std::shared_ptr<RNCFPConnection> RNCFPConnection::create(
    std::weak_ptr<RNCFPConnectionDelegate> delegate) {
  // The constructor is private and weak_from_this needs a shared owner, so connections are made
  // only here.
  return std::shared_ptr<RNCFPConnection>(new RNCFPConnection(std::move(delegate)));
}

RNCFPConnection::RNCFPConnection(std::weak_ptr<RNCFPConnectionDelegate> delegate)
    : delegate_(std::move(delegate)) {}

RNCFPConnection::~RNCFPConnection() {
  if (socket_) {
    // The socket's delegate is cleared before disconnecting, so its closing events are not
    // forwarded into an object being destroyed.
    socket_->setDelegate({});
    socket_->disconnect();
  }
}

bool RNCFPConnection::connect(const std::string& host, int32_t port) {
  // While a socket is held, even one whose request was refused at once, further attempts are
  // refused.
  if (socket_) return false;
  socket_ = platform::TcpSocket::create();
  // The connection keeps the forwarder alive, and the forwarder holds the connection only weakly.
  events_ = std::make_shared<SocketEvents>(weak_from_this());
  socket_->setDelegate(events_);
  std::string why;
  if (!socket_->connect(host, port, &why)) {
    QL_LOGE("connect to {}:{} refused at once: {}", host, port, why);
    if (auto d = m_theDelegate()) d->onConnectionDidConnectFail(*this, kErrorConnectRefusedAtOnce);
    return false;
  }
  return true;
}

void RNCFPConnection::disconnect() {
  if (socket_) socket_->disconnect();
}

bool RNCFPConnection::rawSend(std::span<const uint8_t> data) {
  if (!socket_ || !socket_->isConnected()) return false;
  // The bytes are copied into the write, so the caller's buffer may go away. True means queued,
  // not written, and every write carries tag 0.
  socket_->write(std::vector<uint8_t>(data.begin(), data.end()), 0);
  return true;
}

bool RNCFPConnection::sendPDU(BasePDU& pdu) {
  Bytes buffer;
  if (!pdu.encode(buffer)) {
    QL_LOGE("not sent: {}", pdu.lastError());
    return false;
  }
  return rawSend(buffer);
}

void RNCFPConnection::splitPacket(std::span<const uint8_t> data) {
  auto self = shared_from_this();  // a receiver may drop this connection while it frames
  // The framer calls back once per whole PDU; the start of an unfinished PDU waits inside it for
  // the next read.
  framer_.splitPacket(data,
                      [this](std::span<const uint8_t> whole, const _RNCFPHeader& header,
                             std::span<const uint8_t> body) { onReceive(whole, header, body); });
}

void RNCFPConnection::onReceive(std::span<const uint8_t> data, const _RNCFPHeader& header,
                                std::span<const uint8_t> body) {
  // Acts never reach the delegate.
  if (header.command == kCmdAct) return onAct(header);
  if (auto d = m_theDelegate()) d->onConnectionReceive(*this, data, header, body);
}

void RNCFPConnection::onAct(const _RNCFPHeader& header) {
  BasePDU reply(kCmdActResp);
  reply.m_Sequence = header.sequence;
  sendPDU(reply);
  // The time is stamped even when the reply cannot be sent, so the client's silence check depends
  // only on Acts arriving.
  lastActTime_ = platform::MainLoop::main().now();
}

void RNCFPConnection::requestRead() {
  if (socket_) socket_->read(0);
}

void RNCFPConnection::socketDidConnect() {
  auto self = shared_from_this();
  // The delegate hears of the connection before the first read is requested; the client writes its
  // login during this call.
  if (auto d = m_theDelegate()) d->onConnectionDidConnect(*this);
  requestRead();
}

void RNCFPConnection::socketDidRead(std::span<const uint8_t> bytes) {
  splitPacket(bytes);
  // A new read is requested only after the whole chunk has been framed and delivered.
  requestRead();
}

void RNCFPConnection::socketDidWrite(long tag) {
  auto self = shared_from_this();
  requestRead();  // one read is always outstanding, so this changes nothing
  if (auto d = m_theDelegate()) d->onConnectionDidWriteData(*this, tag);
}

void RNCFPConnection::socketWillDisconnect(platform::SocketErrorKind kind) {
  QL_LOGI("connection closing: {}", platform::socketErrorKindName(kind));
  // The failure code is reported before socketDidDisconnect runs, so the delegate sees the failure
  // and then the disconnect.
  if (auto d = m_theDelegate()) d->onConnectionDidConnectFail(*this, failureCode(kind));
}

void RNCFPConnection::socketDidDisconnect() {
  auto self = shared_from_this();
  if (socket_) {
    socket_->setDelegate({});
    // Once the socket is gone, rawSend and sendPDU return false.
    socket_.reset();
  }
  // Dropping the forwarder too means nothing from the old socket can reach this object again.
  events_.reset();
  if (auto d = m_theDelegate()) d->onConnectionDidDisconnect(*this);
}

}  // namespace ql
