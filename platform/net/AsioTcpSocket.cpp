/*
 * Runs the TCP socket on Asio with the main loop's io_context. The socket object holds only a
 * shared Impl, and each pending operation captures that Impl, so completions can arrive after the
 * object is destroyed. The destructor clears Impl::owner so those late completions reach no one.
 * State moves from Idle to Connecting, Connected and Closed, and nothing here moves it back.
 * Closing cancels pending work, whose completions then see Closed or operation_aborted and stop.
 * TcpSocket::create() builds this class unless a factory is set.
 */
#include "platform/net/AsioTcpSocket.h"

#include <array>
#include <asio.hpp>
#include <deque>

#include "platform/loop/MainLoop.h"

namespace ql::platform {

namespace {
std::mutex& factoryMutex() {
  static std::mutex m;
  return m;
}
TcpSocket::Factory& factory() {
  static TcpSocket::Factory f;
  return f;
}
}  // namespace

const char* socketErrorKindName(SocketErrorKind kind) {
  switch (kind) {
    case SocketErrorKind::Reset:
      return "reset";
    case SocketErrorKind::TimedOut:
      return "timed out";
    case SocketErrorKind::NetworkUnreachable:
      return "network unreachable";
    case SocketErrorKind::Refused:
      return "refused";
    case SocketErrorKind::Other:
      return "other";
  }
  // Reached only for a value outside the named kinds, such as one cast from an integer.
  return "other";
}

std::shared_ptr<TcpSocket> TcpSocket::create() {
  Factory f;
  {
    std::lock_guard lock(factoryMutex());
    // The factory is copied under the lock and called outside it, so a factory that itself calls
    // create() or setFactory() does not wait on this non-recursive mutex.
    f = factory();
  }
  if (f) return f();
  return AsioTcpSocket::create();
}

void TcpSocket::setFactory(Factory f) {
  std::lock_guard lock(factoryMutex());
  factory() = std::move(f);
}

// The state lives in a shared Impl so that completions outlive the socket object they came from.
struct AsioTcpSocket::Impl : std::enable_shared_from_this<Impl> {
  enum class State { Idle, Connecting, Connected, Closed };

  explicit Impl(AsioTcpSocket* owner)
      : owner(owner), socket(MainLoop::main().io()), resolver(MainLoop::main().io()) {}

  AsioTcpSocket* owner;  // cleared when the socket object goes
  asio::ip::tcp::socket socket;
  asio::ip::tcp::resolver resolver;
  State state = State::Idle;
  bool reading = false;
  bool writing = false;
  std::deque<std::pair<std::vector<uint8_t>, long>> writes;
  // Each read fills this one buffer, so the bytes handed to onSocketDidRead are only valid during
  // that call.
  std::array<uint8_t, 64 * 1024> readBuffer{};

  // Calls the delegate when both the socket object and its delegate are still there.
  template <class Fn>
  void emit(Fn&& fn) {
    if (!owner) return;
    if (auto d = owner->delegate()) fn(*d, *owner);
  }

  void connected() {
    if (state != State::Connecting) return;
    state = State::Connected;
    emit([](TcpSocketDelegate& d, TcpSocket& s) { d.onSocketDidConnect(s); });
  }

  // An error ends the connection: the kind first, then the disconnect.
  void fail(const std::error_code& ec) {
    // operation_aborted comes from work cancelled when the socket closed and is not reported
    // again; eof, the peer closing, gets onSocketDidDisconnect without an error kind.
    if (state == State::Closed || ec == asio::error::operation_aborted) return;
    bool cleanClose = ec == asio::error::eof;
    closeSocket();
    if (!cleanClose) {
      SocketErrorKind kind = errorKind(ec);
      emit([kind](TcpSocketDelegate& d, TcpSocket& s) { d.onSocketWillDisconnect(s, kind); });
    }
    emit([](TcpSocketDelegate& d, TcpSocket& s) { d.onSocketDidDisconnect(s); });
  }

  void closeSocket() {
    state = State::Closed;
    std::error_code ignored;
    resolver.cancel();
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    writes.clear();
  }

  void startRead(long tag) {
    if (state != State::Connected || reading) return;
    reading = true;
    socket.async_read_some(
        asio::buffer(readBuffer), [self = shared_from_this(), tag](std::error_code ec, size_t n) {
          // reading is cleared before the delegate hears, so onSocketDidRead may ask for the next
          // read itself.
          self->reading = false;
          if (self->state != State::Connected) return;
          if (ec) return self->fail(ec);
          std::span<const uint8_t> bytes(self->readBuffer.data(), n);
          self->emit([&](TcpSocketDelegate& d, TcpSocket& s) { d.onSocketDidRead(s, bytes, tag); });
        });
  }

  void startWrite() {
    if (writing || writes.empty() || state != State::Connected) return;
    writing = true;
    asio::async_write(
        socket, asio::buffer(writes.front().first),
        [self = shared_from_this()](std::error_code ec, size_t) {
          self->writing = false;
          if (self->state != State::Connected) return;
          if (ec) return self->fail(ec);
          // The finished write is popped and the next one started before the delegate hears, so a
          // write() from inside onSocketDidWrite queues behind those already waiting.
          long tag = self->writes.front().second;
          self->writes.pop_front();
          self->startWrite();
          self->emit([tag](TcpSocketDelegate& d, TcpSocket& s) { d.onSocketDidWrite(s, tag); });
        });
  }
};

std::shared_ptr<AsioTcpSocket> AsioTcpSocket::create() {
  return std::shared_ptr<AsioTcpSocket>(new AsioTcpSocket());
}

AsioTcpSocket::AsioTcpSocket() : impl_(std::make_shared<Impl>(this)) {}

AsioTcpSocket::~AsioTcpSocket() {
  // Pending completions still hold the Impl; with owner cleared, emit() drops their events.
  impl_->owner = nullptr;
  if (impl_->state != Impl::State::Closed) impl_->closeSocket();
}

bool AsioTcpSocket::isConnected() const { return impl_->state == Impl::State::Connected; }

bool AsioTcpSocket::connect(const std::string& host, int32_t port, std::string* error) {
  auto refuse = [error](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (impl_->state != Impl::State::Idle) return refuse("the socket was used before");
  if (host.empty()) return refuse("no host");
  if (port <= 0 || port > 65535) return refuse("port outside 1-65535");
  impl_->state = Impl::State::Connecting;
  // The variadic tail lets one handler serve both the plain connect, which passes only an error,
  // and the range connect after resolving, which also passes the chosen endpoint.
  auto onConnect = [self = impl_](std::error_code ec, auto&&...) {
    if (self->state != Impl::State::Connecting) return;
    if (ec) return self->fail(ec);
    self->connected();
  };
  std::error_code ec;
  // A numeric address skips the resolver; anything else, such as a host name, is resolved with the
  // port as a service string.
  auto address = asio::ip::make_address(host, ec);
  if (!ec) {
    impl_->socket.async_connect({address, static_cast<uint16_t>(port)}, onConnect);
    return true;
  }
  impl_->resolver.async_resolve(
      host, std::to_string(port),
      [self = impl_, onConnect](std::error_code rec,
                                asio::ip::tcp::resolver::results_type results) {
        if (self->state != Impl::State::Connecting) return;
        if (rec) return self->fail(rec);
        asio::async_connect(self->socket, results, onConnect);
      });
  return true;
}

void AsioTcpSocket::write(std::vector<uint8_t> bytes, long tag) {
  if (impl_->state != Impl::State::Connected) return;
  impl_->writes.emplace_back(std::move(bytes), tag);
  impl_->startWrite();
}

void AsioTcpSocket::read(long tag) { impl_->startRead(tag); }

void AsioTcpSocket::disconnect() {
  if (impl_->state == Impl::State::Idle || impl_->state == Impl::State::Closed) return;
  impl_->closeSocket();
  // The disconnect is announced on a later turn, so the caller is not re-entered from inside
  // disconnect(); no onSocketWillDisconnect comes before it.
  asio::post(MainLoop::main().io(), [self = impl_] {
    self->emit([](TcpSocketDelegate& d, TcpSocket& s) { d.onSocketDidDisconnect(s); });
  });
}

SocketErrorKind AsioTcpSocket::errorKind(const std::error_code& ec) {
  // Each kind is checked against both the generic condition and Asio's own code, so a match on
  // either counts.
  if (ec == std::errc::connection_reset || ec == asio::error::connection_reset)
    return SocketErrorKind::Reset;
  if (ec == std::errc::timed_out || ec == asio::error::timed_out) return SocketErrorKind::TimedOut;
  if (ec == std::errc::network_unreachable || ec == asio::error::network_unreachable)
    return SocketErrorKind::NetworkUnreachable;
  if (ec == std::errc::connection_refused || ec == asio::error::connection_refused)
    return SocketErrorKind::Refused;
  return SocketErrorKind::Other;
}

}  // namespace ql::platform
