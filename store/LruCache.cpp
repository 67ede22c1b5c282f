/*
 * Implements the bounded LRU cache with a hash map from key to value and list position, and a list
 * of keys ordered from most to least recently used. Each size change sums sizeOf under the
 * recursive mutex; get and put add at the front and then call trimToSize, which evicts from the
 * back until the total fits. The create and entryRemoved hooks always run after the lock is
 * released, so they may re-enter the cache.
 */
#include "store/LruCache.h"

#include <fmt/format.h>

namespace ql {
namespace {
constexpr const char* kIllegalArgument = "Illegal Argument";
constexpr const char* kIllegalState = "Illegal State";
constexpr const char* kNullPointer = "Null Pointer";
}  // namespace

LruCache::LruCache(int64_t maxSize) {
  // Zero or negative maxima are refused here and in resize, so trimming always has a positive
  // target unless called directly.
  if (maxSize <= 0) throw LruCacheError(kIllegalArgument, "maxSize <= 0");
  maxSize_ = maxSize;
}

// With the default size of 1 per entry, maxSize is a count of entries.
int64_t LruCache::sizeOf(const std::string&, const std::any&) { return 1; }
std::any LruCache::create(const std::string&) { return {}; }
void LruCache::entryRemoved(bool, const std::string&, const std::any&, const std::any&) {}

int64_t LruCache::safeSizeOf(const std::string& key, const std::any& value) {
  int64_t s = sizeOf(key, value);
  if (s < 0) throw LruCacheError(kIllegalState, "negative size");
  return s;
}

void LruCache::moveToFront(Entry& entry, const std::string&) {
  // Splicing within the list keeps the stored iterator valid, so the entry's position needs no
  // update.
  order_.splice(order_.begin(), order_, entry.position);  // no allocation, iterators stay valid
}

std::any LruCache::get(const std::string& key) {
  {
    std::lock_guard lock(mutex_);
    auto it = map_.find(key);
    if (it != map_.end()) {
      ++hitCount_;
      moveToFront(it->second, key);
      return it->second.value;
    }
    ++missCount_;
  }
  // The lock is released while create runs, so another thread may store the same key meanwhile; an
  // empty result caches nothing and is not counted.
  std::any created = create(key);
  if (!created.has_value()) return {};
  std::any existing;
  {
    std::lock_guard lock(mutex_);
    ++createCount_;
    auto it = map_.find(key);
    // The stored value wins: the created one is discarded and reported to entryRemoved as the old
    // value, with the stored one as new.
    if (it != map_.end()) {
      existing = it->second.value;  // another thread stored it meanwhile
      moveToFront(it->second, key);
    } else {
      int64_t s = safeSizeOf(key, created);
      order_.push_front(key);
      map_.emplace(key, Entry{created, order_.begin()});
      size_ += s;
    }
  }
  if (existing.has_value()) {
    entryRemoved(false, key, created, existing);
    return existing;
  }
  // Trimming only follows an actual insertion; a hit or a lost race never evicts.
  trimToSize(maxSize());
  return created;
}

std::any LruCache::put(const std::string& key, std::any value) {
  if (!value.has_value()) throw LruCacheError(kNullPointer, "key == nil || value == nil");
  std::any previous;
  {
    std::lock_guard lock(mutex_);
    // Sizes first: a refused size leaves everything as it was.
    int64_t s = safeSizeOf(key, value);
    auto it = map_.find(key);
    int64_t old = it != map_.end() ? safeSizeOf(key, it->second.value) : 0;
    ++putCount_;
    // The new size is added before the old is subtracted: replacing a size-3 value with a size-5
    // one adds 5, then takes away 3.
    size_ += s;
    if (it != map_.end()) {
      previous = std::move(it->second.value);
      size_ -= old;
      it->second.value = value;
      moveToFront(it->second, key);
    } else {
      order_.push_front(key);
      map_.emplace(key, Entry{value, order_.begin()});
    }
  }
  // Replacing a key reports the old value, not as an eviction; the new entry may itself be evicted
  // by the trim that follows.
  if (previous.has_value()) entryRemoved(false, key, previous, value);
  trimToSize(maxSize());
  return previous;
}

void LruCache::trimToSize(int64_t target) {
  while (true) {
    std::string key;
    std::any value;
    {
      std::lock_guard lock(mutex_);
      // A negative total, or a non-zero total with no entries, means sizeOf gave different sizes
      // for one entry, and is reported as an error.
      if (size() < 0 || (map_.empty() && size() != 0)) {
        throw LruCacheError(kIllegalState, "inconsistent size.");
      }
      // evictAll passes -1, so it empties the map; the empty-map check then ends the loop, since 0
      // is not at most -1.
      if (size() <= target || map_.empty()) return;
      key = order_.back();
      auto it = map_.find(key);
      if (it == map_.end()) throw LruCacheError(kIllegalState, "inconsistent key-value set.");
      int64_t s = safeSizeOf(key, it->second.value);
      value = std::move(it->second.value);
      size_ -= s;
      order_.pop_back();
      map_.erase(it);
      ++evictionCount_;
    }
    // Each eviction is reported outside the lock, one entry at a time, so the hook may call back
    // into the cache.
    entryRemoved(true, key, value, {});
  }
}

std::any LruCache::remove(const std::string& key) {
  std::any previous;
  {
    std::lock_guard lock(mutex_);
    auto it = map_.find(key);
    // A missing key changes nothing and calls no hook; removals are not counted as evictions.
    if (it == map_.end()) return {};
    int64_t s = safeSizeOf(key, it->second.value);
    previous = std::move(it->second.value);
    size_ -= s;
    order_.erase(it->second.position);
    map_.erase(it);
  }
  entryRemoved(false, key, previous, {});
  return previous;
}

void LruCache::resize(int64_t maxSize) {
  if (maxSize <= 0) throw LruCacheError(kIllegalArgument, "maxSize <= 0");
  {
    std::lock_guard lock(mutex_);
    maxSize_ = maxSize;
  }
  // Trims to the new maximum after the lock is released, evicting at once when the cache shrinks.
  trimToSize(maxSize);
}

std::unordered_map<std::string, std::any> LruCache::snapshot() const {
  std::lock_guard lock(mutex_);
  std::unordered_map<std::string, std::any> out;
  // Copies the std::any holders; recency order and counters are unchanged.
  for (const auto& [key, entry] : map_) out.emplace(key, entry.value);
  return out;
}

std::string LruCache::description() const {
  std::lock_guard lock(mutex_);
  int64_t hits = hitCount(), misses = missCount();
  int64_t lookups = hits + misses;
  // Integer percentage, truncated: 2 hits and 1 miss give 66; no lookups give 0.
  int64_t rate = lookups != 0 ? 100 * hits / lookups : 0;
  return fmt::format("LruCache[maxSize={},size={},items={},hits={},misses={},hitRate={}%]",
                     maxSize(), size(), map_.size(), hits, misses, rate);
}

}  // namespace ql
