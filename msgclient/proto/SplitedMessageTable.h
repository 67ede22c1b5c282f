#pragma once
// The fragment table: collects the fragments of each split PDU under its match key (the Base64 of
// the fragments' sequence) and rebuilds the unsplit PDU once all have arrived and its length and
// digest check out. The server chooses the counts and sizes, so the table refuses fragments that
// do not fit a sane message, caps what it holds, expires incomplete messages and remembers
// finished ones for a while so that a late duplicate is not dispatched twice.
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "msgclient/proto/SplitedPDU.h"

namespace ql {

class SplitedMessageTable {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  struct Limits {
    size_t maxMessageSize = 16 * 1024 * 1024;  // largest unsplit body accepted
    size_t maxOpenEntries = 64;
    size_t maxHeldBytes = 32 * 1024 * 1024;  // fragment bytes held over all entries
    std::chrono::seconds expiry{60};         // since an entry's last accepted fragment
    size_t maxRememberedKeys = 4096;         // finished keys kept to drop late duplicates
  };

  enum class Status {
    Pending,        // stored; more fragments to come
    Complete,       // the unsplit PDU is in `data`
    Refused,        // the fragment does not fit (range, consistency, size, caps)
    Mismatch,       // all fragments are here, but the length or digest is wrong: not dispatched
    LateDuplicate,  // a fragment of a message already rebuilt
  };

  struct Result {
    Status status = Status::Pending;
    Bytes data;          // Complete: the rebuilt PDU (header with a fresh sequence, then the body)
    uint32_t cmd = 0;    // Complete: the unsplit PDU's command
    std::string key;     // the fragments' key: responses are matched by it, not the new sequence
    std::string reason;  // why a fragment was refused or dropped: command and sizes only
  };

  SplitedMessageTable() = default;
  explicit SplitedMessageTable(Limits limits) : limits_(limits) {}

  Result add(const std::string& key, const SplitedPDU& fragment, TimePoint now);
  // Drops incomplete entries and remembered keys whose time has passed.
  void expire(TimePoint now);
  // Forgets the finished keys (a new connection: what comes again is a redelivery, not a late
  // duplicate); open entries stay, so a message may finish with fragments of the next connection.
  void forgetFinished();

  size_t openEntries() const;
  size_t heldBytes() const;
  const Limits& limits() const { return limits_; }

 private:
  struct Fragment {
    Bytes body;
    std::optional<std::string> digest;
  };
  struct Entry {
    int32_t num = 0;
    int32_t originalLength = 0;
    uint32_t originalCommand = 0;
    size_t held = 0;
    TimePoint deadline;
    std::map<int32_t, Fragment> fragments;  // ordered by index
  };

  Result refuse(Status status, const std::string& key, std::string reason) const;
  void expireLocked(TimePoint now);
  void remember(const std::string& key, TimePoint now);

  Limits limits_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
  size_t heldBytes_ = 0;
  std::unordered_map<std::string, TimePoint> finished_;
  std::deque<std::pair<TimePoint, std::string>> finishedOrder_;
};

}  // namespace ql
