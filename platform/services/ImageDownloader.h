#pragma once
// The image downloader: fetches a picture by address over the HTTP transport, decodes it under the
// screen kit's pixel limit off the main loop and keeps it in the image cache under its address.
// It is the screen kit's image loader (image views with an address) and serves callers that only
// want the picture stored for later. Completions run on the main loop.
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
  void downloadImage(const std::string& url, bool toDisk, Completion completion);
  // Image views: the cached picture at once, else the download; with RefreshCached the cached
  // picture at once and the download too.
  void load(const ui::ImageLoadRequest& request) override;

  double timeoutSeconds = 30;
  // Downloads not yet completed (decoding included).
  size_t inFlight() const { return inFlight_; }

 private:
  size_t inFlight_ = 0;
};

}  // namespace ql::platform
