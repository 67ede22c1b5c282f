/*
 * Reassembles split PDUs under a key the caller supplies. add checks each fragment against the
 * limits and against the entry's earlier fragments, then stores it by index and keeps a byte count
 * per entry and a running total. Once every index is present, add joins the bodies, checks the
 * length and the MD5, and encodes a new PDU of the original command around them. Every public
 * method takes the one mutex, and add runs expireLocked first so that stale entries and remembered
 * keys are gone before any cap is checked. Finished keys sit in a map for lookup and in a deque,
 * in insertion order, for expiry.
 */
#include "msgclient/proto/SplitedMessageTable.h"

namespace ql {

namespace {
// Builds reason text from the fragment's numbers alone; no body bytes and no digest go into it.
std::string describe(const SplitedPDU& f) {
  return "fragment " + std::to_string(f.m_SequenceIndex) + "/" + std::to_string(f.m_SplitedNum) +
         " of command " + std::to_string(f.m_OriginalCommand) + ", original length " +
         std::to_string(f.m_OriginalLength) + ", body " + std::to_string(f.m_Body.size());
}
}  // namespace

// Serves Pending (with an empty reason), Refused, Mismatch and LateDuplicate alike: data stays
// empty and cmd stays 0.
SplitedMessageTable::Result SplitedMessageTable::refuse(Status status, const std::string& key,
                                                        std::string reason) const {
  Result r;
  r.status = status;
  r.key = key;
  r.reason = std::move(reason);
  return r;
}

size_t SplitedMessageTable::openEntries() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

size_t SplitedMessageTable::heldBytes() const {
  std::lock_guard lock(mutex_);
  return heldBytes_;
}

void SplitedMessageTable::forgetFinished() {
  std::lock_guard lock(mutex_);
  finished_.clear();
  finishedOrder_.clear();
}

void SplitedMessageTable::expire(TimePoint now) {
  std::lock_guard lock(mutex_);
  expireLocked(now);
}

// Callers must hold mutex_. Each dropped entry's held bytes are subtracted, so heldBytes_ stays
// the sum of entry.held over the open entries.
void SplitedMessageTable::expireLocked(TimePoint now) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.deadline <= now) {
      heldBytes_ -= it->second.held;
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  // Pops records in insertion order while the front one is due or the deque has more than
  // maxRememberedKeys records.
  while (!finishedOrder_.empty() && (finishedOrder_.front().first <= now ||
                                     finishedOrder_.size() > limits_.maxRememberedKeys)) {
    auto& [deadline, key] = finishedOrder_.front();
    auto it = finished_.find(key);
    // The map entry goes only if its deadline equals this record's, so a key remembered again
    // later keeps its newer deadline until its own record is popped.
    if (it != finished_.end() && it->second == deadline) finished_.erase(it);
    finishedOrder_.pop_front();
  }
}

// With a 60 s expiry, a message completed at T0 is answered LateDuplicate until the first add or
// expire at or after T0+60.
void SplitedMessageTable::remember(const std::string& key, TimePoint now) {
  TimePoint deadline = now + limits_.expiry;
  finished_[key] = deadline;
  finishedOrder_.emplace_back(deadline, key);
}

SplitedMessageTable::Result SplitedMessageTable::add(const std::string& key,
                                                     const SplitedPDU& fragment, TimePoint now) {
  std::lock_guard lock(mutex_);
  expireLocked(now);
  // Checked before any validation, so every fragment of a finished key is reported as a duplicate,
  // even a malformed one.
  if (finished_.count(key)) return refuse(Status::LateDuplicate, key, describe(fragment));

  // split makes size/10240+1 fragments. With the default 16 MiB limit that gives 16777216/10240 =
  // 1638, plus 1 = 1639, so a message at the size limit still fits.
  const int64_t maxNum =
      static_cast<int64_t>(limits_.maxMessageSize / SplitedPDU::kFragmentSize) + 1;
  const int32_t num = fragment.m_SplitedNum;
  const int32_t index = fragment.m_SequenceIndex;
  const size_t bodySize = fragment.m_Body.size();
  if (num < 1 || num > maxNum || index < 0 || index >= num)
    return refuse(Status::Refused, key, "index out of range: " + describe(fragment));
  if (fragment.m_OriginalLength < 0 ||
      static_cast<size_t>(fragment.m_OriginalLength) > limits_.maxMessageSize)
    return refuse(Status::Refused, key, "original length out of range: " + describe(fragment));
  if (bodySize > SplitedPDU::kFragmentSize ||
      bodySize > static_cast<size_t>(fragment.m_OriginalLength))
    return refuse(Status::Refused, key, "fragment too large: " + describe(fragment));
  if (fragment.m_OriginalCommand == kCmdSplited)
    return refuse(Status::Refused, key, "fragment of a fragment: " + describe(fragment));

  auto it = entries_.find(key);
  if (it == entries_.end()) {
    // The cap applies only when a new key opens an entry; fragments for keys already open are
    // still taken.
    if (entries_.size() >= limits_.maxOpenEntries)
      return refuse(Status::Refused, key, "too many open messages: " + describe(fragment));
    Entry e;
    e.num = num;
    e.originalLength = fragment.m_OriginalLength;
    e.originalCommand = fragment.m_OriginalCommand;
    it = entries_.emplace(key, std::move(e)).first;
  } else if (it->second.num != num || it->second.originalLength != fragment.m_OriginalLength ||
             it->second.originalCommand != fragment.m_OriginalCommand) {
    // The first accepted fragment fixes count, length and command. A disagreeing fragment is
    // refused and leaves the entry as it was.
    return refuse(Status::Refused, key, "disagrees with earlier fragments: " + describe(fragment));
  }
  Entry& entry = it->second;

  // A repeated index replaces the earlier fragment, so only the difference counts.
  auto existing = entry.fragments.find(index);
  // Example: the entry holds 20480 bytes and a new index 0 brings 4521, giving 25001, which is
  // over an original length of 25000 and is refused. A resent index of 10240 bytes replacing 10240
  // leaves held unchanged.
  size_t replaced = existing == entry.fragments.end() ? 0 : existing->second.body.size();
  size_t entryHeld = entry.held - replaced + bodySize;
  size_t totalHeld = heldBytes_ - replaced + bodySize;
  if (entryHeld > static_cast<size_t>(entry.originalLength) || totalHeld > limits_.maxHeldBytes) {
    // Only a just-created entry is empty here; removing it means a refused first fragment leaves
    // no open entry behind.
    bool fresh = entry.fragments.empty();
    if (fresh) entries_.erase(it);
    return refuse(Status::Refused, key, "more bytes than the message holds: " + describe(fragment));
  }
  entry.fragments[index] = Fragment{fragment.m_Body, fragment.m_OriginalMD5};
  entry.held = entryHeld;
  heldBytes_ = totalHeld;
  // Each accepted fragment pushes the deadline out, so expiry counts from the last activity.
  entry.deadline = now + limits_.expiry;

  if (entry.fragments.size() != static_cast<size_t>(entry.num))
    return refuse(Status::Pending, key, {});

  // std::map iterates by index, so the bodies join in index order whatever order they arrived in.
  Bytes body;
  body.reserve(entry.held);
  for (auto& [i, f] : entry.fragments) body.insert(body.end(), f.body.begin(), f.body.end());
  // With indices 0..num-1 all present, begin() is fragment 0, the only one that carries the
  // digest. The comparison is exact, so an upper-case digest fails against md5's output.
  const Fragment& first = entry.fragments.begin()->second;
  std::string sizes = "command " + std::to_string(entry.originalCommand) + ", original length " +
                      std::to_string(entry.originalLength) + ", rebuilt " +
                      std::to_string(body.size());
  // A Mismatch neither erases nor remembers the entry. Its bytes stay held, and a corrected copy
  // of any fragment can still complete it before it expires.
  if (body.size() != static_cast<size_t>(entry.originalLength))
    return refuse(Status::Mismatch, key, "length mismatch: " + sizes);
  if (!first.digest || *first.digest != RncfUtils::md5(body.data(), body.size()))
    return refuse(Status::Mismatch, key, "digest mismatch: " + sizes);

  Result r;
  r.status = Status::Complete;
  r.key = key;
  r.cmd = entry.originalCommand;
  // The rebuilt header gets its own sequence, not the fragments' one; responses are matched by
  // r.key.
  BasePDU rebuilt(entry.originalCommand);
  // The body is appended between encode and encodeFinish, so the length that encodeFinish writes
  // covers it: 26 plus the body length in bytes 0-3.
  rebuilt.encode(r.data);
  r.data.insert(r.data.end(), body.begin(), body.end());
  rebuilt.encodeFinish(r.data);
  // Releases the bytes and closes the entry before remembering the key, so later fragments come
  // back as LateDuplicate.
  heldBytes_ -= entry.held;
  entries_.erase(it);
  remember(key, now);
  return r;
}

}  // namespace ql
