/*
 * Lets tests drive the socket by hand. install() makes TcpSocket::create() return fakes and keeps
 * each one in created(), and the owner's calls are only recorded. The test's completeConnect(),
 * receive(), completeWrites() and fail() call the delegate at once. Each of them checks the state
 * first, so events the real socket could not send are dropped.
 */
#include "platform/net/FakeTcpSocket.h"

#include "platform/loop/MainLoop.h"

namespace ql::platform {

void FakeTcpSocket::install() {
  created().clear();
  TcpSocket::setFactory([] {
    auto s = std::make_shared<FakeTcpSocket>();
    created().push_back(s);
    return s;
  });
}

void FakeTcpSocket::uninstall() {
  TcpSocket::setFactory({});
  created().clear();
}

std::vector<std::shared_ptr<FakeTcpSocket>>& FakeTcpSocket::created() {
  static std::vector<std::shared_ptr<FakeTcpSocket>> sockets;
  return sockets;
}

bool FakeTcpSocket::connect(const std::string& h, int32_t p, std::string* error) {
  // A refused request leaves the fake Idle and records no host or port.
  if (refuseConnect || state_ != State::Idle) {
    if (error) *error = "refused by the fake";
    return false;
  }
  host = h;
  port = p;
  state_ = State::Connecting;
  return true;
}

void FakeTcpSocket::write(std::vector<uint8_t> bytes, long tag) {
  if (state_ != State::Connected) return;
  writes.push_back({std::move(bytes), tag});
}

void FakeTcpSocket::read(long tag) {
  if (state_ != State::Connected || readPending) return;
  readPending = true;
  readTag_ = tag;
  ++readRequests;
}

void FakeTcpSocket::disconnect() {
  ++disconnectCalls;
  // Every call is counted, even one on an idle or closed fake.
  if (state_ == State::Idle || state_ == State::Closed) return;
  state_ = State::Closed;
  MainLoop::main().post([weak = weak_from_this()] {
    // Like the real socket, a dropped fake tells no one.
    auto self = weak.lock();
    if (!self) return;
    if (auto d = self->delegate()) d->onSocketDidDisconnect(*self);
  });
}

void FakeTcpSocket::completeConnect() {
  if (state_ != State::Connecting) return;
  state_ = State::Connected;
  if (auto d = delegate()) d->onSocketDidConnect(*this);
}

void FakeTcpSocket::receive(std::span<const uint8_t> bytes) {
  if (state_ != State::Connected || !readPending) return;
  // Cleared before the delegate hears, so it can ask for the next read from inside
  // onSocketDidRead.
  readPending = false;
  if (auto d = delegate()) d->onSocketDidRead(*this, bytes, readTag_);
}

void FakeTcpSocket::completeWrites() {
  // The index keeps each write completed once. Writes queued by the delegate meanwhile are
  // completed too, and a disconnect or failure from the delegate ends the loop.
  while (completedWrites_ < writes.size() && state_ == State::Connected) {
    long tag = writes[completedWrites_++].tag;
    if (auto d = delegate()) d->onSocketDidWrite(*this, tag);
  }
}

void FakeTcpSocket::fail(SocketErrorKind kind) {
  if (state_ == State::Idle || state_ == State::Closed) return;
  state_ = State::Closed;
  if (auto d = delegate()) d->onSocketWillDisconnect(*this, kind);
  // The delegate is fetched again, so one cleared during onSocketWillDisconnect hears nothing
  // more.
  if (auto d = delegate()) d->onSocketDidDisconnect(*this);
}

std::vector<uint8_t> FakeTcpSocket::written() const {
  std::vector<uint8_t> out;
  for (const auto& w : writes) out.insert(out.end(), w.bytes.begin(), w.bytes.end());
  return out;
}

}  // namespace ql::platform
