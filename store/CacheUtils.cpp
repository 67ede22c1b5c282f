/*
 * Creates one process-wide instance on first use and passes its LruCache through atomic shared_ptr
 * loads and stores, so setCache can swap it while others read.
 */
#include "store/CacheUtils.h"

#include <atomic>

namespace ql {

CacheUtils& CacheUtils::sharedInstance() {
  static CacheUtils* instance = new CacheUtils();  // thread-safe one-time creation
  return *instance;
}

CacheUtils::CacheUtils() : cache_(std::make_shared<LruCache>(kMaxEntries)) {}

std::shared_ptr<LruCache> CacheUtils::cache() const { return std::atomic_load(&cache_); }
void CacheUtils::setCache(std::shared_ptr<LruCache> cache) { std::atomic_store(&cache_, cache); }

}  // namespace ql
