#pragma once
// The process-wide in-memory cache of 20 entries that screens keep fetched lists in. Nothing of
// it reaches the disk; keys come from CacheKeys.
#include <any>
#include <memory>
#include <string>

#include "store/LruCache.h"

namespace ql {

class CacheUtils {
 public:
  static constexpr int64_t kMaxEntries = 20;
  static CacheUtils& sharedInstance();

  std::any get(const std::string& key) { return cache()->get(key); }
  std::any put(const std::string& key, std::any value) {
    return cache()->put(key, std::move(value));
  }
  std::any remove(const std::string& key) { return cache()->remove(key); }
  void evictAll() { cache()->evictAll(); }

  std::shared_ptr<LruCache> cache() const;
  void setCache(std::shared_ptr<LruCache> cache);

 private:
  CacheUtils();
  std::shared_ptr<LruCache> cache_;
};

}  // namespace ql
