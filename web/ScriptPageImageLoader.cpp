#include "web/ScriptPageImageLoader.h"

#include "platform/services/ImageDownloader.h"

namespace ql {

std::string ScriptPageImageLoader::fetchAddress(const std::string& url) {
  // Pages name pictures without a scheme; they are served over plain http as the pages expect.
  return url.rfind("//", 0) == 0 ? "http:" + url : url;
}

std::shared_ptr<ScriptPageImageLoader::Operation> ScriptPageImageLoader::setImageWithURL(
    const std::string& url, Completion completion) {
  auto operation = std::make_shared<Operation>();
  platform::ImageDownloader::shared()->downloadImage(
      fetchAddress(url), false,
      [operation, completion = std::move(completion)](ui::ImagePtr image) {
        if (operation->cancelled() || !completion) return;
        if (!image) return completion(nullptr, std::string("image download failed"), true);
        completion(std::move(image), std::nullopt, true);
      });
  return operation;
}

}  // namespace ql
