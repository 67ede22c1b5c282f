#pragma once
// An image view: a bundled picture or a ui::Image, a highlighted picture, or an address handed to
// the image loader (the platform services' image cache implements it; a recording loader here).
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ql::ui {

class ImageView;

namespace ImageLoadOption {
inline constexpr unsigned RefreshCached = 1;  // revalidate with the server
inline constexpr unsigned LowPriority = 2;
}  // namespace ImageLoadOption

struct ImageLoadRequest {
  std::weak_ptr<ImageView> view;
  std::string url;
  std::string placeholder;
  unsigned options = 0;
};

// Loads pictures by address into image views.
class ImageLoader {
 public:
  virtual ~ImageLoader() = default;
  virtual void load(const ImageLoadRequest& request) = 0;
  // The loader image views use; the recording loader until another is set.
  static std::shared_ptr<ImageLoader> shared();
  static void setShared(std::shared_ptr<ImageLoader> loader);
};

// Keeps every request; tests deliver a picture with `deliver`.
class RecordingImageLoader : public ImageLoader {
 public:
  void load(const ImageLoadRequest& request) override { requests.push_back(request); }
  // Gives the views waiting for `url` their picture; returns how many got it.
  size_t deliver(const std::string& url, ImagePtr image);
  std::vector<ImageLoadRequest> requests;
};

class ImageView : public View {
 public:
  explicit ImageView(Rect frame = {});
  explicit ImageView(ImagePtr image);

  ImagePtr image() const { return image_; }
  void setImage(ImagePtr img);
  // A bundled picture by name; a name the bundle lacks shows no picture.
  void setImageNamed(const std::string& name);
  ImagePtr highlightedImage;
  bool highlighted = false;
  // The address last asked for, its placeholder shown meanwhile.
  void setImageURL(const std::string& url, const std::string& placeholder = {},
                   unsigned options = 0);
  const std::string& imageURL() const { return url_; }
  // Set by a loader when the picture for the address arrives (ignored if the address changed).
  void loaderDidLoad(const std::string& url, ImagePtr img);

  static bool hasImage(const std::string& name) { return Image::hasNamed(name); }

  Size sizeThatFits(Size s) const override;
  std::string className() const override { return "ImageView"; }
  void describeProperties(std::vector<std::string>& out) const override;

 private:
  ImagePtr image_;
  std::string url_;
};

}  // namespace ql::ui
