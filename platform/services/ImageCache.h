#pragma once
// The shared image cache: pictures kept under a key (their link) in memory and in a folder of
// the caches folder. Tests install a recording fake to see what was evicted.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ql::platform {

class ImageCache {
 public:
  virtual ~ImageCache() = default;

  // The one cache in use; `setShared` replaces it (an empty pointer restores the default).
  static ImageCache& shared();
  static void setShared(std::shared_ptr<ImageCache> cache);

  virtual void storeImage(const std::string& key, const std::string& bytes, bool toDisk);
  virtual std::optional<std::string> imageForKey(const std::string& key);
  // Only what the disk store holds (the picture kept from an earlier run).
  virtual std::optional<std::string> imageFromDiskForKey(const std::string& key);
  // The server's cache validators of a stored picture ("ETag" and "Last-Modified", either may
  // be empty), kept on disk beside it.
  struct Validators {
    std::string etag, lastModified;
  };
  virtual void storeValidators(const std::string& key, const Validators& validators);
  virtual std::optional<Validators> validatorsForKey(const std::string& key);
  // Forgets the picture in memory and, with `fromDisk`, its file too.
  virtual void removeImage(const std::string& key, bool fromDisk);

  // The file a key's picture is kept in (a digest of the key, never the key itself).
  static std::string fileNameForKey(const std::string& key);

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> memory_;
};

// Records every eviction, in order, and otherwise behaves as the real cache.
class RecordingImageCache : public ImageCache {
 public:
  struct Removal {
    std::string key;
    bool fromDisk;
  };
  void removeImage(const std::string& key, bool fromDisk) override;
  std::vector<Removal> removals() const;

 private:
  mutable std::mutex recordMutex_;
  std::vector<Removal> removals_;
};

}  // namespace ql::platform
