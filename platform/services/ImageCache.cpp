/*
 * Keeps pictures in a memory map guarded by a mutex and optionally in files under
 * Caches/ImageCache, named by a 64-bit hash of the key. The cache validators sit beside each file
 * as "<hash>.validators". Lookups try memory, then disk. The shared instance is created on first
 * use and can be swapped.
 */
#include "platform/services/ImageCache.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "platform/sandbox/Sandbox.h"

namespace ql::platform {

namespace {

std::mutex sharedMutex;
std::shared_ptr<ImageCache> sharedCache;

std::filesystem::path folder() { return Sandbox::current().caches() / "ImageCache"; }

}  // namespace

ImageCache& ImageCache::shared() {
  std::lock_guard lock(sharedMutex);
  // After setShared(nullptr) the next call builds a fresh default cache.
  if (!sharedCache) sharedCache = std::make_shared<ImageCache>();
  return *sharedCache;
}

void ImageCache::setShared(std::shared_ptr<ImageCache> cache) {
  std::lock_guard lock(sharedMutex);
  sharedCache = std::move(cache);
}

std::string ImageCache::fileNameForKey(const std::string& key) {
  // FNV-1a, 64 bits: stable across runs, and no outside text ever becomes a path.
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : key) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char buf[17];
  // 16 hex digits plus the terminating NUL fill the 17-byte buffer, and zero-padding keeps every
  // name the same length.
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  return buf;
}

void ImageCache::storeImage(const std::string& key, const std::string& bytes, bool toDisk) {
  {
    std::lock_guard lock(mutex_);
    memory_[key] = bytes;
  }
  // Memory is updated even when the disk write is skipped.
  if (toDisk) writeFileAtomically(folder() / fileNameForKey(key), bytes);
}

std::optional<std::string> ImageCache::imageForKey(const std::string& key) {
  {
    std::lock_guard lock(mutex_);
    auto it = memory_.find(key);
    if (it != memory_.end()) return it->second;
  }
  // The disk is read outside the lock. A disk hit is returned but not copied back into memory.
  return readFile(folder() / fileNameForKey(key));
}

std::optional<std::string> ImageCache::imageFromDiskForKey(const std::string& key) {
  return readFile(folder() / fileNameForKey(key));
}

namespace {
std::filesystem::path validatorsFile(const std::string& key) {
  return folder() / (ImageCache::fileNameForKey(key) + ".validators");
}
}  // namespace

void ImageCache::storeValidators(const std::string& key, const Validators& validators) {
  // With nothing to store, any earlier validators file is removed instead, so stale validators are
  // never sent later.
  if (validators.etag.empty() && validators.lastModified.empty()) {
    std::error_code ec;
    std::filesystem::remove(validatorsFile(key), ec);
    return;
  }
  // Stored as "etag\nlastModified". For example, an empty ETag with a date gives "\nMon, …", which
  // reads back with an empty etag.
  writeFileAtomically(validatorsFile(key), validators.etag + "\n" + validators.lastModified);
}

std::optional<ImageCache::Validators> ImageCache::validatorsForKey(const std::string& key) {
  auto text = readFile(validatorsFile(key));
  if (!text) return std::nullopt;
  const size_t newline = text->find('\n');
  // A file without a newline counts as no validators.
  if (newline == std::string::npos) return std::nullopt;
  return Validators{text->substr(0, newline), text->substr(newline + 1)};
}

void ImageCache::removeImage(const std::string& key, bool fromDisk) {
  {
    std::lock_guard lock(mutex_);
    memory_.erase(key);
  }
  if (fromDisk) {
    std::error_code ec;
    std::filesystem::remove(folder() / fileNameForKey(key), ec);
    // The validators go with the picture, so a removed picture is not revalidated against them.
    // Errors such as a missing file are ignored.
    std::filesystem::remove(validatorsFile(key), ec);
  }
}

void RecordingImageCache::removeImage(const std::string& key, bool fromDisk) {
  {
    std::lock_guard lock(recordMutex_);
    // The removal is recorded before it happens, under its own mutex rather than the cache's.
    removals_.push_back({key, fromDisk});
  }
  ImageCache::removeImage(key, fromDisk);
}

std::vector<RecordingImageCache::Removal> RecordingImageCache::removals() const {
  std::lock_guard lock(recordMutex_);
  return removals_;
}

}  // namespace ql::platform
