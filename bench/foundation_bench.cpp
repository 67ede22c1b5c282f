// LruCache get and put at 20 and at 100,000 entries (constant time: the large cache should stay
// within 2x of the small one), beside a plain mutex-guarded hash map plus list doing the same
// moves (the cache should stay within 3x of it).
//
// The size comparison walks the same 20 hot keys in both caches, so it measures the algorithm
// and not the processor caches. The "Cold" runs stride over all 100,000 keys: there both the
// cache and the baseline are bound by memory misses, which says nothing about the algorithm.
#include <benchmark/benchmark.h>

#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/LruCache.h"

namespace {

std::vector<std::string> makeKeys(size_t n) {
  std::vector<std::string> keys;
  keys.reserve(n);
  for (size_t i = 0; i < n; ++i) keys.push_back("key.for.address_" + std::to_string(i));
  return keys;
}

// The baseline: the same recency moves with nothing else.
class PlainLru {
 public:
  explicit PlainLru(size_t max) : max_(max) {}
  std::any get(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = map_.find(key);
    if (it == map_.end()) return {};
    order_.splice(order_.begin(), order_, it->second.second);
    return it->second.first;
  }
  void put(const std::string& key, std::any value) {
    std::lock_guard lock(mutex_);
    auto it = map_.find(key);
    if (it != map_.end()) {
      it->second.first = std::move(value);
      order_.splice(order_.begin(), order_, it->second.second);
      return;
    }
    order_.push_front(key);
    map_.emplace(key, std::make_pair(std::move(value), order_.begin()));
    while (map_.size() > max_) {
      map_.erase(order_.back());
      order_.pop_back();
    }
  }

 private:
  size_t max_;
  std::mutex mutex_;
  std::list<std::string> order_;
  std::unordered_map<std::string, std::pair<std::any, std::list<std::string>::iterator>> map_;
};

template <class Cache>
void fill(Cache& cache, const std::vector<std::string>& keys) {
  auto v = std::make_shared<int>(1);
  for (const auto& k : keys) cache.put(k, v);
}

// 20 keys spread evenly over the cache's key range.
std::vector<std::string> hotKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> hot;
  for (size_t i = 0; i < 20; ++i) hot.push_back(keys[i * keys.size() / 20]);
  return hot;
}

template <class Cache>
void getLoop(benchmark::State& state, bool cold) {
  auto n = static_cast<size_t>(state.range(0));
  auto keys = makeKeys(n);
  Cache cache(n);
  fill(cache, keys);
  const auto walk = cold ? keys : hotKeys(keys);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache.get(walk[i]));
    i = (i + 7) % walk.size();
    if (cold) i = (i + 7919) % walk.size();
  }
}

// Replaces hot keys (a move to the front), or in the cold run half replaces and half inserts
// with an eviction.
template <class Cache>
void putLoop(benchmark::State& state, bool cold) {
  auto n = static_cast<size_t>(state.range(0));
  auto keys = makeKeys(cold ? n * 2 : n);
  Cache cache(n);
  fill(cache, std::vector<std::string>(keys.begin(), keys.begin() + static_cast<long>(n)));
  const auto walk = cold ? keys : hotKeys(keys);
  auto v = std::make_shared<int>(2);
  size_t i = 0;
  for (auto _ : state) {
    cache.put(walk[i], v);
    i = (i + 7) % walk.size();
    if (cold) i = (i + 7919) % walk.size();
  }
}

struct Lru : ql::LruCache {
  explicit Lru(size_t n) : ql::LruCache(static_cast<int64_t>(n)) {}
};

void BM_LruCacheGet(benchmark::State& s) { getLoop<Lru>(s, false); }
void BM_PlainGet(benchmark::State& s) { getLoop<PlainLru>(s, false); }
void BM_LruCachePut(benchmark::State& s) { putLoop<Lru>(s, false); }
void BM_PlainPut(benchmark::State& s) { putLoop<PlainLru>(s, false); }
void BM_LruCacheGetCold(benchmark::State& s) { getLoop<Lru>(s, true); }
void BM_PlainGetCold(benchmark::State& s) { getLoop<PlainLru>(s, true); }
void BM_LruCachePutCold(benchmark::State& s) { putLoop<Lru>(s, true); }
void BM_PlainPutCold(benchmark::State& s) { putLoop<PlainLru>(s, true); }

}  // namespace

BENCHMARK(BM_LruCacheGet)->Arg(20)->Arg(100000);
BENCHMARK(BM_PlainGet)->Arg(20)->Arg(100000);
BENCHMARK(BM_LruCachePut)->Arg(20)->Arg(100000);
BENCHMARK(BM_PlainPut)->Arg(20)->Arg(100000);
BENCHMARK(BM_LruCacheGetCold)->Arg(100000);
BENCHMARK(BM_PlainGetCold)->Arg(100000);
BENCHMARK(BM_LruCachePutCold)->Arg(100000);
BENCHMARK(BM_PlainPutCold)->Arg(100000);
