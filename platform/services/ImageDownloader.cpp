/*
 * Downloads pictures over the shared HTTP transport, decodes them off the main loop and stores
 * good ones in the shared image cache. load answers from the cache first and downloads only when
 * nothing decodable is cached or a refresh is asked for. For a refresh it sends the stored ETag
 * and Last-Modified as conditional headers. Low-priority jobs are capped at lowPriorityLimit
 * running at once, and the rest wait in a FIFO queue. finished() keeps the counters right and
 * starts the next waiting job.
 */
#include "platform/services/ImageDownloader.h"

#include <algorithm>
#include <cctype>

#include "platform/http/HttpTransport.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"
#include "platform/loop/MainLoop.h"
#include "platform/services/ImageCache.h"

namespace ql::platform {
namespace {

constexpr long kNotModified = 304;

std::string headerValue(const HttpHeaders& headers, const std::string& name) {
  // Header names match ignoring case, and the first match wins. A missing header gives an empty
  // string, which storeValidators treats as absent.
  auto same = [&name](const std::string& other) {
    return std::equal(name.begin(), name.end(), other.begin(), other.end(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
  };
  for (const auto& [key, value] : headers) {
    if (same(key)) return value;
  }
  return {};
}

}  // namespace

std::shared_ptr<ImageDownloader> ImageDownloader::shared() {
  static auto* downloader =
      new std::shared_ptr<ImageDownloader>(std::make_shared<ImageDownloader>());
  return *downloader;
}

void ImageDownloader::install() { ui::ImageLoader::setShared(shared()); }

void ImageDownloader::downloadImage(const std::string& url, bool toDisk, Completion user,
                                    unsigned options) {
  enqueue({url, toDisk, (options & ui::ImageLoadOption::LowPriority) != 0, false, std::move(user)});
}

void ImageDownloader::enqueue(Job job) {
  ++inFlight_;
  // A limit of 0 is treated as 1. Normal-priority jobs always start at once. With a limit of 2 and
  // two low jobs running, a third waits until one finishes.
  if (job.lowPriority && lowRunning_ >= std::max<size_t>(1, lowPriorityLimit)) {
    waiting_.push_back(std::move(job));
    return;
  }
  start(std::move(job));
}

void ImageDownloader::finished(bool lowPriority) {
  --inFlight_;
  if (!lowPriority) return;
  // The running count drops and start() raises it again for the dequeued job, so it stays at the
  // limit while jobs are waiting.
  --lowRunning_;
  if (waiting_.empty()) return;
  Job next = std::move(waiting_.front());
  waiting_.pop_front();
  start(std::move(next));
}

void ImageDownloader::start(Job job) {
  if (job.lowPriority) ++lowRunning_;
  HttpRequestData request;
  request.url = job.url;
  request.timeoutSeconds = timeoutSeconds;
  if (job.revalidate) {
    if (auto validators = ImageCache::shared().validatorsForKey(job.url)) {
      if (!validators->etag.empty())
        request.headers.emplace_back("If-None-Match", validators->etag);
      if (!validators->lastModified.empty()) {
        request.headers.emplace_back("If-Modified-Since", validators->lastModified);
      }
    }
  }
  // Downloaders live for the process (the shared one) or outlast their downloads (tests).
  const bool low = job.lowPriority;
  // finished() runs before the caller's completion, so the counters are correct even if that
  // completion enqueues more work.
  Completion completion = [this, low, user = std::move(job.completion)](ui::ImagePtr image) {
    finished(low);
    if (user) user(image);
  };
  const std::string url = job.url;
  const bool toDisk = job.toDisk;
  HttpTransport::shared().send(
      std::move(request), [url, toDisk, completion = std::move(completion)](HttpResponse response) {
        // A 304 answers with no image, leaving the cached copy in place, and stores nothing.
        if (response.transportOk() && response.status == kNotModified) {
          completion(nullptr);
          return;
        }
        // Transport errors and any status outside 2xx are logged with the link masked, and answer
        // with no image.
        if (!response.transportOk() || response.status < 200 || response.status > 299) {
          QL_LOGI("picture not downloaded: {} ({})", LogMask::url(url), response.status);
          completion(nullptr);
          return;
        }
        // The body is shared rather than copied between the decode step and the store step.
        auto bytes = std::make_shared<std::string>(std::move(response.body));
        ImageCache::Validators validators{headerValue(response.headers, "ETag"),
                                          headerValue(response.headers, "Last-Modified")};
        dispatchGlobal<ui::ImagePtr>(
            [bytes] { return ui::Image::decode(*bytes).image; },
            [url, toDisk, bytes, validators, completion](ui::ImagePtr image) {
              if (image) {
                ImageCache::shared().storeImage(url, *bytes, toDisk);
                // The validators are kept only for disk-stored pictures, because they live beside
                // the picture's file.
                if (toDisk) ImageCache::shared().storeValidators(url, validators);
              } else {
                QL_LOGI("downloaded body is no picture: {}", LogMask::url(url));
              }
              completion(image);
            });
      });
}

void ImageDownloader::load(const ui::ImageLoadRequest& request) {
  bool revalidate = false;
  if (auto cached = ImageCache::shared().imageForKey(request.url)) {
    // Cached bytes that fail to decode are ignored and downloaded again unconditionally, since
    // revalidate stays false.
    if (auto image = ui::Image::decode(*cached).image) {
      if (auto view = request.view.lock()) view->loaderDidLoad(request.url, image);
      // Without RefreshCached a cache hit ends the load. With it, the view shows the cached
      // picture now and the request asks the server whether it changed.
      if (!(request.options & ui::ImageLoadOption::RefreshCached)) return;
      revalidate = true;
    }
  }
  enqueue({request.url, true, (request.options & ui::ImageLoadOption::LowPriority) != 0, revalidate,
           [request](ui::ImagePtr image) {
             // A failed or 304 download leaves the view as it is. The view is held weakly and may
             // be gone by the time the download finishes.
             if (!image) return;
             if (auto view = request.view.lock()) view->loaderDidLoad(request.url, image);
           }});
}

}  // namespace ql::platform
