#include "testpeer/MsgServerDelivery.h"

#include <mutex>

#include "testpeer/Fragments.h"

namespace ql::peer {

const char* faultName(PushFault f) {
  static constexpr std::array<const char*, kFaultKinds> kNames = {
      "reset between PDUs", "reset mid-PDU",   "fragments across a reconnect", "silence", "noise",
      "split writes",       "coalesced writes"};
  return kNames[static_cast<size_t>(f)];
}

FaultPlan FaultPlan::everyKind(uint64_t seed) {
  FaultPlan p;
  p.seed = seed;
  // Resets and silences are rarer: each costs a reconnect and the redelivery of what was open.
  p.perTenThousand = {40, 40, 400, 25, 250, 250, 250};
  p.atLeast = 3;
  return p;
}

// Pushes a connection may hold unacknowledged; more go out as acknowledgements come back, so a
// reconnect after a fault writes a window again, not the whole backlog.
constexpr size_t kWindow = 64;

struct PushDelivery::Impl {
  struct Held {
    PushedMessage message;
    std::vector<std::string> pieces;  // the whole PDU, or its fragments in order
    bool acknowledged = false;
    uint64_t writtenOn = 0;  // the connection it last went out on
    size_t resumeFrom = 0;   // fragments already written before a reset
    size_t loginsSinceCut = 0;
  };
  struct Live {
    std::string account;
    bool silent = false;
  };

  Impl(MsgServer& s, FaultPlan p, StoredCheck c)
      : server(s), plan(p), storedCheck(std::move(c)), rng(p.seed) {}

  MsgServer& server;
  const FaultPlan plan;
  const StoredCheck storedCheck;

  mutable std::mutex mutex;
  std::mt19937_64 rng;
  std::vector<Held> held;
  std::map<std::string, size_t> byId;
  std::set<size_t> unacked;                // indexes into `held`, in push order
  std::map<uint64_t, size_t> outstanding;  // per connection: written on it, not acknowledged
  std::map<uint64_t, Live> live;
  std::map<std::string, PerId> perId;
  std::vector<std::string> ackOrder;
  Counts counts;

  size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }

  size_t draws = 0;

  std::optional<PushFault> draw(bool split, bool resuming) {
    if (auto forced = floorDraw(split, resuming)) return forced;
    const auto roll = static_cast<uint32_t>(below(10000));
    uint32_t edge = 0;
    for (size_t k = 0; k < kFaultKinds; ++k) {
      edge += plan.perTenThousand[k];
      if (roll >= edge) continue;
      auto f = static_cast<PushFault>(k);
      if (f == PushFault::FragmentsAcrossReconnect && (!split || resuming)) return std::nullopt;
      return f;
    }
    return std::nullopt;
  }

  std::optional<PushFault> floorDraw(bool split, bool resuming) {
    if (plan.atLeast == 0 || plan.floorEvery == 0 || ++draws % plan.floorEvery != 0) return {};
    std::optional<PushFault> fewest;
    for (size_t k = 0; k < kFaultKinds; ++k) {
      const auto f = static_cast<PushFault>(k);
      if (plan.perTenThousand[k] == 0 || counts.faults[k] >= plan.atLeast) continue;
      if (f == PushFault::FragmentsAcrossReconnect && (!split || resuming)) continue;
      if (!fewest || counts.faults[k] < counts.faults[static_cast<size_t>(*fewest)]) fewest = f;
    }
    return fewest;
  }

  // The newest open connection on which the account sent its ready PDU.
  std::optional<uint64_t> liveFor(const std::string& account) {
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
      if (it->second.account == account && server.isOpen(it->first)) return it->first;
    }
    return std::nullopt;
  }

  void setWritten(Held& h, uint64_t id) {
    if (h.writtenOn != 0) --outstanding[h.writtenOn];
    h.writtenOn = id;
    if (id != 0) ++outstanding[id];
  }

  // Ends the connection once what was written reaches the socket: a reset for the resets, an
  // orderly close when the fragments written so far must arrive before the connection goes.
  void end(MsgConnection& conn, bool abortive = true) {
    live.erase(conn.id());
    conn.endAfterWrites(abortive);
  }

  // Writes every unacknowledged message of the connection's account that has not gone out on it
  // yet, in push order, as the fault plan shapes each write.
  void deliver(MsgConnection& conn) {
    auto l = live.find(conn.id());
    if (l == live.end() || l->second.silent) return;
    const std::string account = l->second.account;
    std::string joined;
    auto flush = [&] {
      if (!joined.empty()) conn.send(std::move(joined));
      joined.clear();
    };
    for (size_t index : std::vector<size_t>(unacked.begin(), unacked.end())) {
      auto& h = held[index];
      if (h.writtenOn == conn.id() || h.message.toAccountId != account) continue;
      if (outstanding[conn.id()] >= kWindow) break;
      const bool resuming = h.resumeFrom > 0;
      std::vector<std::string> pieces(h.pieces.begin() + static_cast<long>(h.resumeFrom),
                                      h.pieces.end());
      h.resumeFrom = 0;
      auto fault = draw(h.pieces.size() > 1, resuming);
      if (fault) ++counts.faults[static_cast<size_t>(*fault)];
      if (fault == PushFault::ResetBetween) {
        flush();
        end(conn);
        return;
      }
      if (fault == PushFault::Silence) {
        flush();
        l->second.silent = true;
        return;
      }
      auto& per = perId[h.message.msgId];
      ++per.sent;
      ++counts.sent;
      if (h.writtenOn != 0) {
        ++per.redelivered;
        ++counts.redelivered;
      }
      setWritten(h, conn.id());
      if (fault == PushFault::Coalesce) {
        for (auto& p : pieces) joined += p;
        continue;
      }
      flush();
      if (!fault) {
        for (auto& p : pieces) conn.send(std::move(p));
        continue;
      }
      switch (*fault) {
        case PushFault::ResetMidPdu: {
          std::string all;
          for (auto& p : pieces) all += p;
          conn.send(all.substr(0, 1 + below(all.size() - 1)));
          end(conn);
          return;
        }
        case PushFault::FragmentsAcrossReconnect: {
          const size_t k = 1 + below(pieces.size() - 1);
          for (size_t i = 0; i < k; ++i) conn.send(pieces[i]);
          h.resumeFrom = k;
          h.loginsSinceCut = 0;
          end(conn, false);
          return;
        }
        case PushFault::Noise: {
          // Zero-filled noise resynchronises cleanly only before a PDU shorter than 6656 bytes:
          // one byte before its end, the length field reads the PDU's third length byte, which
          // from 26 on announces a frame that swallows the PDU. A server that wrote noise would
          // lose that push until the next login; the 0xFF fill walks cleanly into any PDU.
          static const std::array<std::string, 3> kNoise = {
              noise::shortLength(-1), noise::overLongLength(), noise::shortLength(0)};
          const bool large = pieces.front().size() >= 6656;
          conn.send(kNoise[large ? 0 : below(kNoise.size())]);
          for (auto& p : pieces) conn.send(std::move(p));
          break;
        }
        case PushFault::Split:
          for (auto& p : pieces) {
            std::vector<size_t> sizes;
            for (size_t left = p.size(); left > 1;) {
              size_t n = 1 + below(std::min<size_t>(left - 1, 64));
              sizes.push_back(n);
              left -= n;
            }
            for (auto& chunk : noise::split(p, sizes)) conn.send(std::move(chunk));
          }
          break;
        default:  // handled above
          break;
      }
    }
    flush();
  }

  void onReady(MsgConnection& conn) {
    auto login = conn.login();
    if (!login) return;
    std::lock_guard lock(mutex);
    live[conn.id()] = Live{login->name, false};
    // The rest of a cut message follows only on the next login: later, the client may have let
    // the first fragments expire, so the whole message goes again.
    for (size_t index : unacked) {
      auto& h = held[index];
      if (h.resumeFrom > 0 && h.loginsSinceCut++ > 0) h.resumeFrom = 0;
    }
    // The first Act starts the client's watch over this connection's silence.
    conn.send(headerOnly(cmd::kAct));
    deliver(conn);
  }

  void onAck(MsgConnection& conn, const Frame& frame) {
    PushAck ack = parsePushAck(frame.bytes);
    const bool stored = !storedCheck || storedCheck(ack.msgId);
    std::lock_guard lock(mutex);
    ++counts.ackPdus;
    if (!stored) ++counts.acksBeforeStored;
    auto it = byId.find(ack.msgId);
    if (it == byId.end()) return;
    ++perId[ack.msgId].acks;
    auto& h = held[it->second];
    if (h.acknowledged) return;
    h.acknowledged = true;
    unacked.erase(it->second);
    ackOrder.push_back(ack.msgId);
    if (h.writtenOn != 0) --outstanding[h.writtenOn];
    ++counts.acknowledged;
    if (outstanding[conn.id()] < kWindow / 2) deliver(conn);
  }
};

PushDelivery::PushDelivery(MsgServer& server, FaultPlan plan, StoredCheck storedCheck)
    : impl_(std::make_shared<Impl>(server, plan, std::move(storedCheck))) {
  std::weak_ptr<Impl> weak = impl_;
  server.setHandler(cmd::kReady, [weak](MsgConnection& conn, const Frame&) {
    if (auto impl = weak.lock()) impl->onReady(conn);
  });
  server.setHandler(cmd::kMsgToClientResp, [weak](MsgConnection& conn, const Frame& frame) {
    if (auto impl = weak.lock()) impl->onAck(conn, frame);
  });
}

PushDelivery::~PushDelivery() {
  impl_->server.removeHandler(cmd::kReady);
  impl_->server.removeHandler(cmd::kMsgToClientResp);
}

void PushDelivery::push(std::vector<PushedMessage> messages) {
  std::set<std::string> accounts;
  {
    std::lock_guard lock(impl_->mutex);
    for (auto& m : messages) {
      Impl::Held h;
      std::string whole = buildPush(m, randomSequence());
      h.pieces = splitForSend(whole);
      accounts.insert(m.toAccountId);
      impl_->byId[m.msgId] = impl_->held.size();
      impl_->unacked.insert(impl_->held.size());
      h.message = std::move(m);
      impl_->held.push_back(std::move(h));
      ++impl_->counts.queued;
    }
  }
  std::weak_ptr<Impl> weak = impl_;
  for (const auto& account : accounts) {
    std::optional<uint64_t> conn;
    {
      std::lock_guard lock(impl_->mutex);
      conn = impl_->liveFor(account);
    }
    if (!conn) continue;
    impl_->server.withConnection(*conn, [weak](MsgConnection& c) {
      auto impl = weak.lock();
      if (!impl) return;
      std::lock_guard lock(impl->mutex);
      impl->deliver(c);
    });
  }
}

void PushDelivery::heartbeat() {
  std::vector<uint64_t> ids;
  {
    std::lock_guard lock(impl_->mutex);
    for (const auto& [id, l] : impl_->live)
      if (!l.silent) ids.push_back(id);
  }
  for (auto id : ids) impl_->server.sendAct(id);
}

bool PushDelivery::idle() const {
  std::lock_guard lock(impl_->mutex);
  size_t settled = 0;
  for (const auto& [id, l] : impl_->live) {
    if (!impl_->server.isOpen(id)) continue;
    ++settled;
    if (l.silent) continue;
    if (auto it = impl_->outstanding.find(id); it != impl_->outstanding.end() && it->second > 0)
      return false;
  }
  // A connection that has not sent its ready PDU yet is still logging in.
  return impl_->server.openCount() == settled;
}

bool PushDelivery::allAcknowledged() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->counts.acknowledged == impl_->held.size();
}

PushDelivery::Counts PushDelivery::counts() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->counts;
}

std::vector<std::string> PushDelivery::acknowledgedSince(size_t from) const {
  std::lock_guard lock(impl_->mutex);
  if (from >= impl_->ackOrder.size()) return {};
  return {impl_->ackOrder.begin() + static_cast<long>(from), impl_->ackOrder.end()};
}

std::map<std::string, PushDelivery::PerId> PushDelivery::perId() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->perId;
}

}  // namespace ql::peer
