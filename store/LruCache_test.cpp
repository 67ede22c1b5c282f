// The LRU cache: eviction order, replacement, counters, contract breaches, re-entrant hooks
// and concurrent use.
#include "store/LruCache.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "store/CacheUtils.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

// Wraps each int in a shared_ptr held by std::any; intOf unwraps it and gives -1 for an empty any,
// so a Removal records a missing old or new value as -1.
std::any value(int v) { return std::make_shared<int>(v); }
int intOf(const std::any& a) {
  return a.has_value() ? *std::any_cast<std::shared_ptr<int>>(a) : -1;
}

// One call of entryRemoved: evicted tells an eviction from a replacement or removal, and both
// values are already unwrapped by intOf.
struct Removal {
  bool evicted;
  std::string key;
  int oldValue;
  int newValue;
};

// Records removals, and can create values or report custom sizes.
class RecordingCache : public LruCache {
 public:
  using LruCache::LruCache;
  std::vector<Removal> removals;
  bool creates = false;
  int64_t fixedSize = 1;
  // Called with the key after each recorded removal; a test uses it to call back into the cache
  // from inside the hook.
  std::function<void(const std::string&)> onRemoved;

 protected:
  // Every entry weighs fixedSize, which tests set to -1 or change between calls to unbalance the
  // size accounting.
  int64_t sizeOf(const std::string&, const std::any&) override { return fixedSize; }
  std::any create(const std::string& key) override {
    // With creates set, a miss produces the key's length as the value, so "abc" gives 3; otherwise
    // the empty any means nothing is created.
    return creates ? value(static_cast<int>(key.size())) : std::any();
  }
  void entryRemoved(bool evicted, const std::string& key, const std::any& o,
                    const std::any& n) override {
    removals.push_back({evicted, key, intOf(o), intOf(n)});
    if (onRemoved) onRemoved(key);
  }
};

class LruCacheTest : public test::Fixture {};

TEST_F(LruCacheTest, EvictsTheLeastRecentlyUsed) {
  LruCache cache(20);
  // Twenty puts fill the capacity of 20, so the twenty-first drops the oldest, k0.
  for (int i = 0; i < 20; ++i) cache.put("k" + std::to_string(i), value(i));
  cache.put("k20", value(20));
  EXPECT_FALSE(cache.get("k0").has_value());
  EXPECT_EQ(cache.size(), 20);

  LruCache touched(20);
  for (int i = 0; i < 20; ++i) touched.put("k" + std::to_string(i), value(i));
  // The get moves k0 to the most recent place, so the next put evicts k1 instead.
  EXPECT_EQ(intOf(touched.get("k0")), 0);  // now the most recent
  touched.put("k20", value(20));
  EXPECT_TRUE(touched.get("k0").has_value());
  EXPECT_FALSE(touched.get("k1").has_value());
}

TEST_F(LruCacheTest, ReplacingAKey) {
  RecordingCache cache(3);
  cache.put("a", value(1));
  cache.put("b", value(2));
  // put hands back the value it replaced, and the replacement still counts as a put: three puts
  // for two entries.
  EXPECT_EQ(intOf(cache.put("a", value(10))), 1);
  EXPECT_EQ(cache.size(), 2);
  EXPECT_EQ(cache.putCount(), 3);
  ASSERT_EQ(cache.removals.size(), 1u);
  EXPECT_FALSE(cache.removals[0].evicted);
  EXPECT_EQ(cache.removals[0].oldValue, 1);
  EXPECT_EQ(cache.removals[0].newValue, 10);
  // "a" moved to the front: "b" goes first.
  cache.put("c", value(3));
  cache.put("d", value(4));
  EXPECT_FALSE(cache.get("b").has_value());
  EXPECT_EQ(cache.removals.back().key, "b");
  EXPECT_TRUE(cache.removals.back().evicted);
  // Values are shared, not copied.
  auto shared = std::make_shared<int>(5);
  cache.put("s", shared);
  // getAs returns a pointer to the very int that was stored.
  EXPECT_EQ(cache.getAs<int>("s").get(), shared.get());
}

TEST_F(LruCacheTest, CountersDescriptionResizeAndEvictAll) {
  LruCache cache(20);
  // hitRate is hits over hits plus misses: 1 of 3 gets is 33%.
  EXPECT_EQ(cache.description(), "LruCache[maxSize=20,size=0,items=0,hits=0,misses=0,hitRate=0%]");
  cache.put("a", value(1));
  cache.get("a");
  cache.get("x");
  cache.get("y");
  EXPECT_EQ(cache.createCount(), 0);
  EXPECT_EQ(cache.description(), "LruCache[maxSize=20,size=1,items=1,hits=1,misses=2,hitRate=33%]");

  EXPECT_EQ(intOf(cache.remove("a")), 1);
  EXPECT_FALSE(cache.remove("a").has_value());
  EXPECT_EQ(cache.size(), 0);
  EXPECT_EQ(cache.evictionCount(), 0);  // removal touches no counter

  for (int i = 0; i < 20; ++i) cache.put("k" + std::to_string(i), value(i));
  // Shrinking from 20 to 5 evicts the 15 oldest, k0 to k14, leaving k15 to k19.
  cache.resize(5);
  EXPECT_EQ(cache.size(), 5);
  EXPECT_EQ(cache.evictionCount(), 15);
  EXPECT_TRUE(cache.get("k19").has_value());
  EXPECT_FALSE(cache.get("k14").has_value());
  cache.evictAll();
  EXPECT_EQ(cache.size(), 0);
  // evictAll adds the remaining 5 to the 15 earlier evictions; a second evictAll on an empty cache
  // adds none.
  EXPECT_EQ(cache.evictionCount(), 20);
  cache.evictAll();
  EXPECT_EQ(cache.evictionCount(), 20);
  EXPECT_EQ(cache.snapshot().size(), 0u);
}

TEST_F(LruCacheTest, ContractBreaches) {
  // Fails the test when fn returns normally, and checks both the category and the detail of the
  // LruCacheError it throws.
  auto expectError = [](auto fn, const char* category, const char* detail) {
    try {
      fn();
      ADD_FAILURE() << "no error for " << detail;
    } catch (const LruCacheError& e) {
      EXPECT_EQ(e.category(), category);
      EXPECT_EQ(e.detail(), detail);
    }
  };
  expectError([] { LruCache c(0); }, "Illegal Argument", "maxSize <= 0");
  LruCache cache(4);
  cache.put("a", value(1));
  expectError([&] { cache.resize(0); }, "Illegal Argument", "maxSize <= 0");
  // The rejected resize leaves the old maximum of 4.
  EXPECT_EQ(cache.maxSize(), 4);
  expectError([&] { cache.put("b", std::any()); }, "Null Pointer", "key == nil || value == nil");
  // The rejected put with an empty value is not counted.
  EXPECT_EQ(cache.putCount(), 1);

  RecordingCache negative(4);
  negative.fixedSize = -1;
  // A negative entry size is refused before either the entry or the put is counted.
  expectError([&] { negative.put("a", value(1)); }, "Illegal State", "negative size");
  EXPECT_EQ(negative.size(), 0);
  EXPECT_EQ(negative.putCount(), 0);

  // A size hook that changes its answer leaves the books unbalanced.
  RecordingCache drifting(100);
  drifting.fixedSize = 3;
  drifting.put("a", value(1));  // size 3
  drifting.fixedSize = 5;
  // The entry was added at 3 and removed at 5, so the books read 3 - 5 = -2, which evictAll
  // refuses.
  drifting.remove("a");  // -5: size -2
  EXPECT_EQ(drifting.size(), -2);
  expectError([&] { drifting.evictAll(); }, "Illegal State", "inconsistent size.");
}

TEST_F(LruCacheTest, CreateHookAndReentrantRemovalHook) {
  RecordingCache cache(2);
  cache.creates = true;
  // The miss calls create, which gives 3 for the three-letter key and stores it, so the next get
  // is a hit.
  EXPECT_EQ(intOf(cache.get("abc")), 3);
  EXPECT_EQ(cache.createCount(), 1);
  EXPECT_EQ(cache.missCount(), 1);
  EXPECT_EQ(intOf(cache.get("abc")), 3);
  EXPECT_EQ(cache.hitCount(), 1);

  // The hook runs outside the lock and may call back in.
  cache.onRemoved = [&](const std::string& key) {
    if (key == "abc") cache.put("again", value(9));
  };
  cache.put("x", value(1));
  // With capacity 2, "abc" is oldest and is evicted by y; the hook's put of "again" then evicts x,
  // leaving y and "again".
  cache.put("y", value(2));  // evicts "abc"; the hook puts "again", which evicts "x"
  EXPECT_EQ(intOf(cache.get("again")), 9);
  EXPECT_EQ(cache.size(), 2);
}

TEST_F(LruCacheTest, ConcurrentUseKeepsTheBooks) {
  LruCache cache(50);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&cache, t] {
      for (int i = 0; i < 5000; ++i) {
        // Keys cycle over 120 names, more than the capacity of 50, so puts keep evicting while the
        // threads race.
        std::string key = "k" + std::to_string((i * 7 + t) % 120);
        // Each thread gets on every third step, removes on the remaining multiples of 11 (i = 11,
        // 22, 44 and so on) and puts otherwise.
        if (i % 3 == 0) {
          cache.get(key);
        } else if (i % 11 == 0) {
          cache.remove(key);
        } else {
          cache.put(key, value(i));
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  // After all threads join, the size counter must match the number of entries held and stay within
  // the capacity.
  EXPECT_EQ(cache.size(), static_cast<int64_t>(cache.snapshot().size()));
  EXPECT_LE(cache.size(), 50);
}

TEST_F(LruCacheTest, SharedCacheOfTwenty) {
  // sharedInstance hands back the same object on each call, holding a cache of 20.
  auto& shared = CacheUtils::sharedInstance();
  EXPECT_EQ(&shared, &CacheUtils::sharedInstance());
  EXPECT_EQ(shared.cache()->maxSize(), 20);
  // The twenty-first put evicts k0 from the shared cache.
  for (int i = 0; i < 21; ++i) shared.put("k" + std::to_string(i), value(i));
  EXPECT_FALSE(shared.get("k0").has_value());
  EXPECT_EQ(intOf(shared.remove("k1")), 1);
  shared.evictAll();
  EXPECT_EQ(shared.cache()->size(), 0);
  auto replacement = std::make_shared<LruCache>(5);
  // setCache swaps the cache behind the shared instance, which cache() then returns.
  shared.setCache(replacement);
  EXPECT_EQ(shared.cache(), replacement);
}

}  // namespace
}  // namespace ql
