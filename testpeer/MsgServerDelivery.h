#pragma once
// The message server's pushes as a real server keeps them: every pushed message is held per
// account until the client acknowledges it, and after each login (once the ready PDU came) every
// message still unacknowledged is delivered again with its message id and sequence. A seeded fault
// plan decides, at each message written, whether the server resets the connection (between PDUs,
// in the middle of one, or between the fragments of a split message, whose remaining fragments
// then follow on the next connection), goes silent on it (no Act, no further pushes, until the
// client gives up and reconnects), writes framing noise first, cuts the write into small pieces or
// joins it with the next ones. At most 64 pushes are out unacknowledged on a connection; each
// acknowledgement lets more follow. Counters per message id say how often it was sent, sent again
// and acknowledged. Installs the server's handlers for the ready PDU and push acknowledgements;
// thread safe (the server's thread delivers, the test thread pushes and reads).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "testpeer/ChatWire.h"
#include "testpeer/MsgServer.h"

namespace ql::peer {

enum class PushFault : size_t {
  ResetBetween,              // reset before writing the message
  ResetMidPdu,               // a prefix of the message's bytes, then reset
  FragmentsAcrossReconnect,  // some fragments of a split message, reset, the rest after the login
  Silence,                   // the connection gets nothing more (no Act either)
  Noise,                     // framing noise before the message
  Split,                     // the message's bytes in several small writes
  Coalesce,                  // the message joined with the next ones into one write
};
constexpr size_t kFaultKinds = 7;
const char* faultName(PushFault f);

// Chances per message written, in units of 1/10000, for each fault kind in the order above.
struct FaultPlan {
  uint64_t seed = 1;
  std::array<uint32_t, kFaultKinds> perTenThousand{};
  // A floor under the chances: every `floorEvery`-th message written gets the kind, among those
  // with a chance that can apply to it, that has shown the fewest times, while it has shown fewer
  // than `atLeast` times. How many messages a run writes depends on timing, so chances alone can
  // leave a rare kind out of a loaded run.
  uint32_t atLeast = 0;
  uint32_t floorEvery = 50;
  static FaultPlan none() { return {}; }
  // Every kind often enough to show a few times in some thousand messages.
  static FaultPlan everyKind(uint64_t seed);
};

class PushDelivery {
 public:
  struct PerId {
    size_t sent = 0;         // times writing it started (a partial write counts)
    size_t redelivered = 0;  // of those, after the first
    size_t acks = 0;
  };
  struct Counts {
    size_t queued = 0, sent = 0, redelivered = 0, acknowledged = 0, ackPdus = 0;
    size_t acksBeforeStored = 0;  // acknowledgements the stored-check refused
    std::array<size_t, kFaultKinds> faults{};
  };
  // Asked on the server's thread at each acknowledgement: is the message already in the client's
  // store? Unset: not asked.
  using StoredCheck = std::function<bool(const std::string& msgId)>;

  PushDelivery(MsgServer& server, FaultPlan plan, StoredCheck storedCheck = {});
  ~PushDelivery();
  PushDelivery(const PushDelivery&) = delete;
  PushDelivery& operator=(const PushDelivery&) = delete;

  // Keeps the messages for their account (toAccountId) and writes them at once to the account's
  // live connection, if any. Messages of 10240 body bytes or more go as fragments.
  void push(std::vector<PushedMessage> messages);
  // An Act to every live, not silent connection.
  void heartbeat();
  // Every live connection's written messages are acknowledged (or it is silent): nothing more will
  // happen until the client's clock moves or more is pushed.
  bool idle() const;
  bool allAcknowledged() const;
  Counts counts() const;
  // Message ids in the order of their first acknowledgement, from the `from`th on.
  std::vector<std::string> acknowledgedSince(size_t from) const;
  std::map<std::string, PerId> perId() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace ql::peer
