#pragma once
// The script-page engine's image hook: fetches a page's picture through the image downloader and
// cache. Main loop only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.h"

namespace ql {

class ScriptPageImageLoader {
 public:
  // A running download; cancelling it keeps its completion from running.
  class Operation {
   public:
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }

   private:
    bool cancelled_ = false;
  };
  // (image, error, finished)
  using Completion =
      std::function<void(ui::ImagePtr image, std::optional<std::string> error, bool finished)>;

  // A scheme-less "//host/path" gets "http:" in front; other addresses are fetched as given.
  static std::shared_ptr<Operation> setImageWithURL(const std::string& url,
                                                    Completion completion = {});
  static std::string fetchAddress(const std::string& url);
};

}  // namespace ql
