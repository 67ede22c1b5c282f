#include "platform/services/ImageDownloader.h"

#include "platform/http/HttpTransport.h"
#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"
#include "platform/services/ImageCache.h"

namespace ql::platform {
namespace {

// The address without its query, for log lines (queries may carry tickets).
std::string withoutQuery(const std::string& url) { return url.substr(0, url.find('?')); }

}  // namespace

std::shared_ptr<ImageDownloader> ImageDownloader::shared() {
  static auto* downloader =
      new std::shared_ptr<ImageDownloader>(std::make_shared<ImageDownloader>());
  return *downloader;
}

void ImageDownloader::install() { ui::ImageLoader::setShared(shared()); }

void ImageDownloader::downloadImage(const std::string& url, bool toDisk, Completion user) {
  ++inFlight_;
  // Downloaders live for the process (the shared one) or outlast their downloads (tests).
  Completion completion = [this, user = std::move(user)](ui::ImagePtr image) {
    --inFlight_;
    if (user) user(image);
  };
  HttpRequestSpec request;
  request.url = url;
  request.timeoutSeconds = timeoutSeconds;
  HttpTransport::shared().send(
      std::move(request), [url, toDisk, completion = std::move(completion)](HttpResponse response) {
        if (!response.transportOk() || response.status < 200 || response.status > 299) {
          QL_LOGI("picture not downloaded: {} ({})", withoutQuery(url), response.status);
          completion(nullptr);
          return;
        }
        auto bytes = std::make_shared<std::string>(std::move(response.body));
        dispatchGlobal<ui::ImagePtr>([bytes] { return ui::Image::decode(*bytes).image; },
                                     [url, toDisk, bytes, completion](ui::ImagePtr image) {
                                       if (image) {
                                         ImageCache::shared().storeImage(url, *bytes, toDisk);
                                       } else {
                                         QL_LOGI("downloaded body is no picture: {}",
                                                 withoutQuery(url));
                                       }
                                       completion(image);
                                     });
      });
}

void ImageDownloader::load(const ui::ImageLoadRequest& request) {
  if (auto cached = ImageCache::shared().imageForKey(request.url)) {
    if (auto image = ui::Image::decode(*cached).image) {
      if (auto view = request.view.lock()) view->loaderDidLoad(request.url, image);
      // Revalidation shows the cached copy now and asks the server again; a fresh picture
      // replaces it, a failed download leaves it.
      if (!(request.options & ui::ImageLoadOption::RefreshCached)) return;
    }
  }
  downloadImage(request.url, true, [request](ui::ImagePtr image) {
    if (!image) return;
    if (auto view = request.view.lock()) view->loaderDidLoad(request.url, image);
  });
}

}  // namespace ql::platform
