#pragma once
// A size-bounded, thread-safe map that drops its least recently used entries past its maximum
// size, with hit, miss, create, put and eviction counters. Values are shared references (a
// std::shared_ptr held in std::any) and are never copied. Subclasses may override the hooks.
#include <any>
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace ql {

// A breach of the cache's contract (a caller error): a category and a detail text.
class LruCacheError : public std::logic_error {
 public:
  LruCacheError(std::string category, std::string detail)
      : std::logic_error(category + ": " + detail),
        category_(std::move(category)),
        detail_(std::move(detail)) {}
  const std::string& category() const { return category_; }
  const std::string& detail() const { return detail_; }

 private:
  std::string category_;
  std::string detail_;
};

class LruCache {
 public:
  // Throws LruCacheError("Illegal Argument", "maxSize <= 0") below 1.
  explicit LruCache(int64_t maxSize);
  virtual ~LruCache() = default;
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // The value, or an empty std::any.
  std::any get(const std::string& key);
  // The previous value, or an empty std::any. An empty value is refused.
  std::any put(const std::string& key, std::any value);
  std::any remove(const std::string& key);
  void trimToSize(int64_t target);
  void evictAll() { trimToSize(-1); }
  void resize(int64_t maxSize);
  std::unordered_map<std::string, std::any> snapshot() const;
  std::string description() const;
  int64_t safeSizeOf(const std::string& key, const std::any& value);

  // Typed conveniences over shared references.
  template <class T>
  std::shared_ptr<T> getAs(const std::string& key) {
    std::any v = get(key);
    auto* p = std::any_cast<std::shared_ptr<T>>(&v);
    return p ? *p : nullptr;
  }

  int64_t size() const { return size_.load(std::memory_order_relaxed); }
  int64_t maxSize() const { return maxSize_.load(std::memory_order_relaxed); }
  int64_t hitCount() const { return hitCount_.load(std::memory_order_relaxed); }
  int64_t missCount() const { return missCount_.load(std::memory_order_relaxed); }
  int64_t createCount() const { return createCount_.load(std::memory_order_relaxed); }
  int64_t putCount() const { return putCount_.load(std::memory_order_relaxed); }
  int64_t evictionCount() const { return evictionCount_.load(std::memory_order_relaxed); }

 protected:
  // Runs inside the lock, whenever an entry is added or taken away (an override must give the
  // same size for the same entry). Default: 1, so sizes count entries.
  virtual int64_t sizeOf(const std::string& key, const std::any& value);
  // Run outside the lock, so they may call back into the cache.
  virtual std::any create(const std::string& key);
  virtual void entryRemoved(bool evicted, const std::string& key, const std::any& oldValue,
                            const std::any& newValue);

 private:
  struct Entry {
    std::any value;
    std::list<std::string>::iterator position;
  };
  void moveToFront(Entry& entry, const std::string& key);

  mutable std::recursive_mutex mutex_;
  std::unordered_map<std::string, Entry> map_;
  std::list<std::string> order_;  // most recently used first
  std::atomic<int64_t> size_{0};
  std::atomic<int64_t> maxSize_{0};
  std::atomic<int64_t> hitCount_{0};
  std::atomic<int64_t> missCount_{0};
  std::atomic<int64_t> createCount_{0};
  std::atomic<int64_t> putCount_{0};
  std::atomic<int64_t> evictionCount_{0};
};

}  // namespace ql
