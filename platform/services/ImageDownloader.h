#pragma once
// The image downloader: fetches a picture by address over the HTTP transport, decodes it under the
// screen kit's pixel limit off the main loop and keeps it in the image cache under its address.
// It is the screen kit's image loader (image views with an address) and serves callers that only
// want the picture stored for later. Completions run on the main loop.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"

namespace ql::platform {

class ImageDownloader : public ui::ImageLoader {
 public:
  // The picture, or none when the download failed, the status was not 2xx or the body is no
  // picture (nothing is stored then).
  using Completion = std::function<void(ui::ImagePtr image)>;

  static std::shared_ptr<ImageDownloader> shared();
  // Makes the shared downloader the screen kit's image loader.
  static void install();

  // Downloads, decodes and, with `toDisk`, stores the bytes in the cache's disk store too.
  // With `ui::ImageLoadOption::LowPriority` the download waits in line behind others of its kind:
  // at most `lowPriorityLimit` of them run at once, in the order asked.
  void downloadImage(const std::string& url, bool toDisk, Completion completion,
                     unsigned options = 0);
  // Image views: the cached picture at once, else the download; with RefreshCached the cached
  // picture at once and then a revalidation against the server's cache headers ("ETag",
  // "Last-Modified" kept beside the picture): "304 Not Modified" keeps the copy, a new picture
  // replaces it, a failure leaves it.
  void load(const ui::ImageLoadRequest& request) override;

  double timeoutSeconds = 30;
  size_t lowPriorityLimit = 2;
  // Downloads not yet completed (decoding included, waiting low-priority ones too).
  size_t inFlight() const { return inFlight_; }
  // Low-priority downloads waiting for their turn.
  size_t waiting() const { return waiting_.size(); }

 private:
  struct Job {
    std::string url;
    bool toDisk = false;
    bool lowPriority = false;
    // Revalidation of a cached copy: a 304 answers with no picture and keeps the copy.
    bool revalidate = false;
    Completion completion;
  };
  void enqueue(Job job);
  void start(Job job);
  void finished(bool lowPriority);

  size_t inFlight_ = 0;
  size_t lowRunning_ = 0;
  std::deque<Job> waiting_;
};

}  // namespace ql::platform
