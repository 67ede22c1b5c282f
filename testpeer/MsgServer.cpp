/*
 * Runs a scripted TCP message server for tests on its own asio thread. Impl owns the io_context,
 * the acceptor and the session map, which is touched only on that thread. It also holds a
 * mutex-guarded block of settings, counters and a frame log that test calls read, and each change
 * bumps an event counter so waitUntil can block. Each accepted socket becomes a Session: it splits
 * its input into frames, passes each to onFrame, and writes queued output one item at a time.
 * Test-side actions are posted to the server thread, and stop ends every session before Impl can
 * go.
 */
#include "testpeer/MsgServer.h"

#include <asio.hpp>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace ql::peer {

namespace {
class Session;
}

struct MsgServer::Impl {
  asio::io_context io;
  // Keeps io.run() from returning while there is nothing to do. stop resets it before stopping the
  // context.
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
  asio::ip::tcp::acceptor acceptor{io};
  asio::ip::tcp::endpoint endpoint;
  std::thread thread;

  // State shared with the test thread.
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  uint64_t events = 0;
  AcceptMode mode = AcceptMode::Answer;
  // The default reply to a login no handler or chat answered; 0 by default. Setting nullopt sends
  // no login reply at all.
  std::optional<uint8_t> loginResult = 0;
  bool silent = false;
  std::map<uint32_t, Handler> handlers;
  // Sequences of Acts sent and not yet answered. An ActResp is matched at most once, because the
  // match erases its sequence.
  std::set<Sequence> actsSent;
  size_t open = 0;
  // Copies of what the session map shows, refreshed by sessionsChanged, because the map itself may
  // be read only on the server thread.
  std::optional<uint64_t> newest;
  std::set<uint64_t> openIds;
  bool running = false;
  size_t accepted = 0, logins = 0, readies = 0, actOk = 0, actBad = 0, bytesIn = 0, dropped = 0,
         closedByClient = 0;
  std::optional<LoginInfo> lastLogin;
  std::vector<Received> log;
  size_t fragments = 0, reassembled = 0;
  std::vector<std::string> reassemblyFailures;
  ChatService chat;  // locks itself

  // Server thread only.
  std::map<uint64_t, std::shared_ptr<Session>> sessions;
  // Ids start at 1 because find treats 0 as "the newest session".
  uint64_t nextId = 1;

  // The counter is raised under the lock and the notify comes after unlocking, so a waiter woken
  // here can take the mutex at once.
  void bump() {
    {
      std::lock_guard lock(mutex);
      ++events;
    }
    changed.notify_all();
  }
  void accept();
  void openAcceptor();
  void onFrame(Session& s, const Frame& f);
  std::shared_ptr<Session> find(uint64_t id);
  // Runs `fn` with the session on the server thread.
  void withSession(uint64_t id, std::function<void(Session&)> fn);
  // Runs `fn` on the server thread and waits for it (directly when the server is not running).
  void runAndWait(const std::function<void()>& fn);
  // Must follow every insert into or erase from sessions. Otherwise openCount, isOpen and
  // newestConnection report stale values.
  void sessionsChanged() {
    std::lock_guard lock(mutex);
    open = sessions.size();
    openIds.clear();
    for (const auto& entry : sessions) openIds.insert(entry.first);
    newest = sessions.empty() ? std::nullopt : std::optional(sessions.rbegin()->first);
  }
};

namespace {

class Session : public MsgConnection, public std::enable_shared_from_this<Session> {
 public:
  Session(MsgServer::Impl* server, asio::ip::tcp::socket socket, uint64_t id)
      : server_(server), socket_(std::move(socket)), id_(id) {}

  uint64_t id() const override { return id_; }
  std::optional<LoginInfo> login() const override { return login_; }

  // Goes through queue, so bytes sent after close or endAfterWrites are dropped silently.
  void send(std::string bytes) override { queue(std::move(bytes), {}); }

  // Chunks go out in order, `gap` apart; later sends wait behind them.
  void sendChunks(std::vector<std::string> chunks, std::chrono::milliseconds gap) {
    // Every chunk but the last pauses `gap` after it. For example, 3 chunks with a 50 ms gap get
    // pauses of 50, 50 and 0 ms, so a later send does not wait a gap after the final chunk.
    for (size_t i = 0; i < chunks.size(); ++i) {
      queue(std::move(chunks[i]), i + 1 < chunks.size() ? gap : std::chrono::milliseconds(0));
    }
  }

  void close() override { shutdown(false); }
  void reset() override { shutdown(true); }
  // With an empty outbox the end happens at once. Otherwise writeNext calls end when the outbox
  // drains. Either way queue refuses new bytes from now on.
  void endAfterWrites(bool abortive) override {
    endAfterWrites_ = abortive ? End::Reset : End::Close;
    if (outbox_.empty()) end();
  }

  void start() { read(); }

  void setLogin(LoginInfo l) { login_ = std::move(l); }
  FragmentAssembler& assembler() { return assembler_; }
  bool isOpen() const { return open_; }

 private:
  void read() {
    socket_.async_read_some(asio::buffer(buf_),
                            [self = shared_from_this()](const asio::error_code& ec, size_t n) {
                              if (ec) {
                                // An error while the session is still open means the client closed
                                // or reset it. A read aborted by the server's own close finds
                                // open_ false and is not counted.
                                if (self->open_) {
                                  {
                                    std::lock_guard lock(self->server_->mutex);
                                    ++self->server_->closedByClient;
                                  }
                                  self->shutdown(false);
                                }
                                return;
                              }
                              // The splitter's dropped-byte total is sampled before feeding, so
                              // only the noise of this chunk is added to the server's count.
                              size_t droppedBefore = self->splitter_.droppedBytes();
                              self->splitter_.feed(std::string_view(self->buf_.data(), n));
                              {
                                std::lock_guard lock(self->server_->mutex);
                                self->server_->bytesIn += n;
                              }
                              // Noise skipped before a frame is counted before the frame is, so
                              // whoever sees the frame also sees the noise that preceded it.
                              auto countDropped = [&] {
                                const size_t now = self->splitter_.droppedBytes();
                                std::lock_guard lock(self->server_->mutex);
                                self->server_->dropped += now - droppedBefore;
                                droppedBefore = now;
                              };
                              // Answers sent by handlers during this chunk are queued but not
                              // started until every frame of the chunk is handled and logged.
                              self->holding_ = true;
                              while (auto f = self->splitter_.next()) {
                                countDropped();
                                self->server_->onFrame(*self, *f);
                              }
                              countDropped();
                              // One bump per chunk, after all its frames are logged, wakes
                              // waitUntil callers.
                              self->server_->bump();
                              self->releaseWrites();
                              // Reading is re-armed only while open. A session closed while
                              // handling its frames stops reading here.
                              if (self->open_) self->read();
                            });
  }

  struct Outgoing {
    std::string bytes;
    std::chrono::milliseconds pauseAfter;
  };

  void queue(std::string bytes, std::chrono::milliseconds pauseAfter) {
    if (!open_ || endAfterWrites_ != End::None) return;
    outbox_.push_back(Outgoing{std::move(bytes), pauseAfter});
    // A write starts only when none is in flight or pausing and no chunk is being handled.
    // Otherwise the completion handler or releaseWrites picks the bytes up.
    if (!writing_ && !holding_) writeNext();
  }

  // Answers to the frames of one chunk leave once all of them are handled and logged.
  void releaseWrites() {
    holding_ = false;
    if (open_ && !writing_ && !outbox_.empty()) writeNext();
  }

  void writeNext() {
    writing_ = true;
    asio::async_write(socket_, asio::buffer(outbox_.front().bytes),
                      [self = shared_from_this()](const asio::error_code& ec, size_t) {
                        if (ec) return;
                        const auto pause = self->outbox_.front().pauseAfter;
                        self->outbox_.pop_front();
                        // A drained outbox clears writing_ and calls end, which does nothing
                        // unless endAfterWrites was requested.
                        if (self->outbox_.empty()) {
                          self->writing_ = false;
                          self->end();
                          return;
                        }
                        if (pause.count() == 0) {
                          self->writeNext();
                          return;
                        }
                        // The timer is held by shared_ptr and captured in its own handler, so it
                        // stays alive until it fires.
                        auto timer = std::make_shared<asio::steady_timer>(
                            self->socket_.get_executor(), pause);
                        timer->async_wait([self, timer](const asio::error_code& e) {
                          // A session closed during the pause writes nothing more. Its remaining
                          // outbox is discarded with it.
                          if (!e && self->open_) self->writeNext();
                        });
                      });
  }

  // After the queued writes: a reset, or a FIN that lets the client read everything before it
  // closes (closing with unread input would send a reset instead).
  void end() {
    // After the abortive shutdown open_ is false, so the check below returns.
    if (endAfterWrites_ == End::Reset) shutdown(true);
    if (endAfterWrites_ != End::Close || !open_) return;
    asio::error_code ec;
    // Only the send side is shut. The socket still reads until the client closes, and that EOF is
    // then counted in closedByClient.
    socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ec);
  }

  void shutdown(bool abortive) {
    if (!open_) return;
    open_ = false;
    asio::error_code ec;
    // A zero linger makes close send a reset instead of a FIN.
    if (abortive) socket_.set_option(asio::socket_base::linger(true, 0), ec);
    socket_.close(ec);
    // Erasing may drop the map's reference. The async handlers and posted calls hold their own
    // shared_ptr, so the object lives until they finish.
    server_->sessions.erase(id_);
    server_->sessionsChanged();
    server_->bump();
  }

  MsgServer::Impl* server_;  // outlives every session: stop() ends them first
  asio::ip::tcp::socket socket_;
  uint64_t id_;
  bool open_ = true;
  std::array<char, 16384> buf_{};
  FrameSplitter splitter_;
  FragmentAssembler assembler_;
  std::deque<Outgoing> outbox_;
  bool writing_ = false;  // a write of the outbox's front is under way (or paused after it)
  bool holding_ = false;  // frames of a chunk are being handled: their answers wait
  enum class End { None, Close, Reset } endAfterWrites_ = End::None;
  std::optional<LoginInfo> login_;
};

}  // namespace

void MsgServer::Impl::openAcceptor() {
  acceptor.open(endpoint.protocol());
  acceptor.set_option(asio::socket_base::reuse_address(true));
  acceptor.bind(endpoint);
  acceptor.listen();
  // The actual local endpoint is stored back. With port 0 this records the assigned port, so start
  // returns it and a reopen after Refuse binds the same one.
  endpoint = acceptor.local_endpoint();
}

void MsgServer::Impl::accept() {
  // The handler re-arms itself after every connection. An error, from a closed acceptor, ends the
  // chain until setAcceptMode reopens it and calls accept again.
  acceptor.async_accept([self = this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
    if (ec) return;  // closed (refusing or stopping)
    AcceptMode m;
    {
      std::lock_guard lock(self->mutex);
      ++self->accepted;
      m = self->mode;
    }
    // DropOnAccept counts the connection but closes it at once without creating a session.
    if (m == AcceptMode::DropOnAccept) {
      asio::error_code ignored;
      socket.close(ignored);
    } else {
      // Nagle is turned off so small frames and chunk gaps reach the client as written.
      socket.set_option(asio::ip::tcp::no_delay(true));
      auto s = std::make_shared<Session>(self, std::move(socket), self->nextId++);
      self->sessions[s->id()] = s;
      self->sessionsChanged();
      s->start();
    }
    self->bump();
    self->accept();
  });
}

std::shared_ptr<Session> MsgServer::Impl::find(uint64_t id) {
  if (sessions.empty()) return nullptr;
  // Ids only increase and the map is ordered, so the last entry is the newest session.
  if (id == 0) return sessions.rbegin()->second;
  auto it = sessions.find(id);
  return it == sessions.end() ? nullptr : it->second;
}

void MsgServer::Impl::withSession(uint64_t id, std::function<void(Session&)> fn) {
  // Posted, so fn runs later on the server thread. If the session is gone by then, fn is skipped
  // without notice.
  asio::post(io, [self = this, id, fn = std::move(fn)] {
    if (auto s = self->find(id)) fn(*s);
  });
}

void MsgServer::Impl::runAndWait(const std::function<void()>& fn) {
  bool onServer;
  {
    std::lock_guard lock(mutex);
    // Runs fn directly when no io thread is running, or when already on that thread, where posting
    // and waiting would never return.
    onServer = !running || std::this_thread::get_id() == thread.get_id();
  }
  if (onServer) {
    fn();
    return;
  }
  std::promise<void> done;
  // Capturing by reference is sound because this call waits for the posted function before
  // returning.
  asio::post(io, [&] {
    fn();
    done.set_value();
  });
  done.get_future().wait();
}

// What a frame changes becomes visible at once, after the frame is handled, and its answers leave
// only then (the session holds its writes while it reads a chunk): whoever sees the frame logged or
// counted, or reads an answer to it, also sees what the chat service and the handlers did with it.
void MsgServer::Impl::onFrame(Session& s, const Frame& f) {
  std::optional<Frame> whole;  // a PDU this fragment completed
  std::optional<std::string> failure;
  // A fragment either completes a PDU, whose header is read from the reassembled bytes, stays
  // pending with nothing to dispatch but itself, or fails with a reason. A fragment that cannot be
  // parsed also counts as a failure.
  if (f.header.command == cmd::kSplit) {
    if (auto fragment = parseFragment(f.bytes); !fragment) {
      failure = "malformed fragment of " + std::to_string(f.bytes.size()) + " bytes";
    } else if (auto r = s.assembler().add(*fragment);
               r.status == FragmentAssembler::Status::Complete) {
      whole = Frame{readHeader(r.whole), std::move(r.whole)};
    } else if (r.status != FragmentAssembler::Status::Pending) {
      failure = r.reason;
    }
  }
  const Frame& frame = whole ? *whole : f;
  const uint32_t command = frame.header.command;

  Handler handler;
  bool quiet;
  std::optional<uint8_t> result;
  {
    std::lock_guard lock(mutex);
    // Silent accept mode and setSilent both suppress answers. Frames are still parsed, logged and
    // counted below.
    quiet = silent || mode == AcceptMode::Silent;
    result = loginResult;
    auto h = handlers.find(command);
    if (h != handlers.end()) handler = h->second;
  }
  std::optional<LoginInfo> login;
  if (command == cmd::kLogin) {
    login = parseLogin(frame.bytes);
    s.setLogin(*login);
  }
  // A registered handler takes precedence over the chat service. The default login reply goes out
  // only when the chat service did not handle the frame, nothing is quiet, the frame was a login
  // and a result is set.
  if (handler) {
    if (!quiet) handler(s, frame);
  } else if (!chat.handle(s, frame, !quiet) && !quiet && login && result) {
    s.send(PduWriter(cmd::kLoginResp, frame.header.sequence).u8(*result).finish());
  }

  std::lock_guard lock(mutex);
  // The frame as received is always logged first. A completed reassembly adds a second entry
  // flagged true right after it.
  log.push_back(Received{s.id(), f, false});
  if (f.header.command == cmd::kSplit) {
    ++fragments;
    if (whole) {
      ++reassembled;
      log.push_back(Received{s.id(), *whole, true});
    }
    if (failure) reassemblyFailures.push_back(std::move(*failure));
  }
  if (login) {
    lastLogin = std::move(login);
    ++logins;
  } else if (command == cmd::kReady) {
    ++readies;
  } else if (command == cmd::kActResp) {
    // An ActResp counts as matched only if it is header-only and answers an outstanding Act. For
    // example, a second reply to the same sequence finds it erased and counts as unmatched.
    if (frame.bytes.size() == kHeaderSize && actsSent.erase(frame.header.sequence) == 1) {
      ++actOk;
    } else {
      ++actBad;
    }
  }
}

MsgServer::MsgServer() : impl_(std::make_unique<Impl>()) {}

MsgServer::~MsgServer() { stop(); }

// The endpoint and acceptor are set up before the thread exists, so bind or listen errors surface
// here as runtime_error naming host and port.
uint16_t MsgServer::start(uint16_t port, const std::string& host) {
  try {
    impl_->endpoint = asio::ip::tcp::endpoint(asio::ip::make_address(host), port);
    impl_->openAcceptor();
  } catch (const std::exception& e) {
    throw std::runtime_error("peer: cannot listen on " + host + ":" + std::to_string(port) + ": " +
                             e.what());
  }
  // Accepting is armed and the work guard set before run() starts, so the io thread has pending
  // work from the first moment.
  impl_->accept();
  impl_->work.emplace(impl_->io.get_executor());
  {
    std::lock_guard lock(impl_->mutex);
    impl_->running = true;
  }
  impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
  return impl_->endpoint.port();
}

void MsgServer::stop() {
  // Does nothing when the server was never started or is already stopped, so the destructor may
  // call it safely after an explicit stop.
  if (!impl_->thread.joinable()) return;
  asio::post(impl_->io, [impl = impl_.get()] {
    asio::error_code ec;
    impl->acceptor.close(ec);
    // The map is copied because each close erases its session from impl->sessions during the loop.
    auto sessions = impl->sessions;
    for (auto& [id, s] : sessions) s->close();
    impl->work.reset();
    impl->io.stop();
  });
  impl_->thread.join();
  {
    std::lock_guard lock(impl_->mutex);
    impl_->running = false;
  }
  // Let the aborted reads and writes finish so that no session outlives the server.
  impl_->io.restart();
  impl_->io.poll();
  impl_->sessions.clear();
}

uint16_t MsgServer::port() const { return impl_->endpoint.port(); }
std::string MsgServer::host() const { return impl_->endpoint.address().to_string(); }

// Only changes into or out of Refuse touch the acceptor. Other modes take effect at the next
// accept (DropOnAccept) or the next frame (Silent).
void MsgServer::setAcceptMode(AcceptMode mode) {
  AcceptMode before;
  {
    std::lock_guard lock(impl_->mutex);
    before = impl_->mode;
    impl_->mode = mode;
  }
  Impl* impl = impl_.get();
  if (mode == AcceptMode::Refuse && before != AcceptMode::Refuse) {
    // Closing the acceptor fails the pending accept and ends its chain, so new connects are
    // refused.
    impl->runAndWait([impl] {
      asio::error_code ec;
      impl->acceptor.close(ec);
    });
  } else if (mode != AcceptMode::Refuse && before == AcceptMode::Refuse) {
    impl->runAndWait([impl] {
      try {
        impl->openAcceptor();
        impl->accept();
      } catch (const std::exception&) {
        // The port was taken meanwhile: connects keep failing, which the test will see.
      }
    });
  }
}

void MsgServer::setLoginResult(std::optional<uint8_t> code) {
  std::lock_guard lock(impl_->mutex);
  impl_->loginResult = code;
}

void MsgServer::setHandler(uint32_t command, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->handlers[command] = std::move(handler);
}

void MsgServer::removeHandler(uint32_t command) {
  std::lock_guard lock(impl_->mutex);
  impl_->handlers.erase(command);
}

void MsgServer::setSilent(bool silent) {
  std::lock_guard lock(impl_->mutex);
  impl_->silent = silent;
}

Sequence MsgServer::sendAct(uint64_t connection) {
  // The sequence is recorded before the Act is posted, so a reply that arrives quickly still finds
  // it.
  Sequence seq = randomSequence();
  {
    std::lock_guard lock(impl_->mutex);
    impl_->actsSent.insert(seq);
  }
  send(headerOnly(cmd::kAct, seq), connection);
  return seq;
}

void MsgServer::sendQuit(uint8_t reason, uint64_t connection) {
  send(PduWriter(cmd::kQuit).u8(reason).finish(), connection);
}

void MsgServer::send(std::string bytes, uint64_t connection) {
  impl_->withSession(connection, [bytes = std::move(bytes)](Session& s) { s.send(bytes); });
}

// Each fragment is posted separately. They run on the single io thread in posting order, so they
// are queued on the session in sequence.
void MsgServer::sendPdu(std::string whole, const SplitPlan& plan, uint64_t connection) {
  for (auto& frag : splitForSend(whole, plan)) send(std::move(frag), connection);
}

Sequence MsgServer::push(const PushedMessage& message, uint64_t connection, const SplitPlan& plan) {
  const Sequence seq = randomSequence();
  sendPdu(buildPush(message, seq), plan, connection);
  return seq;
}

ChatService& MsgServer::chat() { return impl_->chat; }

void MsgServer::sendChunks(std::vector<std::string> chunks, std::chrono::milliseconds gap,
                           uint64_t connection) {
  impl_->withSession(connection, [chunks = std::move(chunks), gap](Session& s) mutable {
    s.sendChunks(std::move(chunks), gap);
  });
}

void MsgServer::withConnection(uint64_t connection, std::function<void(MsgConnection&)> fn) {
  impl_->withSession(connection, [fn = std::move(fn)](Session& s) { fn(s); });
}

void MsgServer::close(uint64_t connection) {
  impl_->withSession(connection, [](Session& s) { s.close(); });
}

void MsgServer::reset(uint64_t connection) {
  impl_->withSession(connection, [](Session& s) { s.reset(); });
}

// Each query reads its field under the mutex and returns a copy, so the caller never touches state
// the server thread is changing.
#define QL_PEER_QUERY(type, name, expr) \
  type MsgServer::name() const {        \
    std::lock_guard lock(impl_->mutex); \
    return expr;                        \
  }
QL_PEER_QUERY(size_t, acceptedCount, impl_->accepted)
QL_PEER_QUERY(size_t, loginCount, impl_->logins)
QL_PEER_QUERY(std::optional<LoginInfo>, lastLogin, impl_->lastLogin)
QL_PEER_QUERY(size_t, readyCount, impl_->readies)
QL_PEER_QUERY(size_t, actRepliesMatched, impl_->actOk)
QL_PEER_QUERY(size_t, actRepliesUnmatched, impl_->actBad)
QL_PEER_QUERY(std::vector<Received>, received, impl_->log)
QL_PEER_QUERY(size_t, bytesReceived, impl_->bytesIn)
QL_PEER_QUERY(size_t, noiseBytesDropped, impl_->dropped)
QL_PEER_QUERY(size_t, closedByClientCount, impl_->closedByClient)
QL_PEER_QUERY(size_t, fragmentsReceived, impl_->fragments)
QL_PEER_QUERY(size_t, reassembledCount, impl_->reassembled)
QL_PEER_QUERY(std::vector<std::string>, reassemblyFailures, impl_->reassemblyFailures)
#undef QL_PEER_QUERY

size_t MsgServer::openCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->open;
}

bool MsgServer::isOpen(uint64_t connection) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->openIds.count(connection) > 0;
}

std::optional<uint64_t> MsgServer::newestConnection() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->newest;
}

// The log has one entry per raw frame plus one per reassembled PDU, so a split message counts both
// its fragments and its whole.
size_t MsgServer::receivedCount(std::optional<uint32_t> command) const {
  std::lock_guard lock(impl_->mutex);
  if (!command) return impl_->log.size();
  size_t n = 0;
  for (const auto& r : impl_->log) n += r.frame.header.command == *command;
  return n;
}

std::optional<Received> MsgServer::lastReceived(uint32_t command) const {
  std::lock_guard lock(impl_->mutex);
  for (auto it = impl_->log.rbegin(); it != impl_->log.rend(); ++it) {
    if (it->frame.header.command == command) return *it;
  }
  return std::nullopt;
}

bool MsgServer::waitUntil(const std::function<bool()>& predicate,
                          std::chrono::milliseconds limit) const {
  // The event count is read before the predicate is tested, so a bump that lands between the test
  // and the wait still wakes it. On timeout the predicate is checked one last time.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    uint64_t seen;
    {
      std::lock_guard lock(impl_->mutex);
      seen = impl_->events;
    }
    if (predicate()) return true;
    std::unique_lock lock(impl_->mutex);
    if (!impl_->changed.wait_until(lock, deadline, [&] { return impl_->events != seen; })) {
      lock.unlock();
      return predicate();
    }
  }
}

}  // namespace ql::peer
