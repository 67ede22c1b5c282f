/*
 * Holds the process-wide image loader, a recording one until another is set, and connects image
 * views to it. setImageURL stores the address, shows the placeholder or nothing, and sends the
 * loader a request with a weak reference to the view; answers come back through loaderDidLoad,
 * which keeps only pictures for the address still wanted.
 */
#include "platform/ui/ImageView.h"

namespace ql::ui {

namespace {
std::shared_ptr<ImageLoader>& loaderSlot() {
  static std::shared_ptr<ImageLoader> l = std::make_shared<RecordingImageLoader>();
  return l;
}
}  // namespace

std::shared_ptr<ImageLoader> ImageLoader::shared() { return loaderSlot(); }
void ImageLoader::setShared(std::shared_ptr<ImageLoader> loader) {
  // Passing null installs a fresh recording loader, so shared() never returns null.
  loaderSlot() = loader ? std::move(loader) : std::make_shared<RecordingImageLoader>();
}

size_t RecordingImageLoader::deliver(const std::string& url, ImagePtr image) {
  size_t n = 0;
  for (auto& r : requests)
    if (r.url == url)
      if (auto v = r.view.lock()) {
        v->loaderDidLoad(url, image);
        ++n;
      }
  return n;
}

ImageView::ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(ImagePtr image) : View(Rect{}) {
  setUserInteractionEnabled(false);
  if (image) setFrame({0, 0, image->size().width, image->size().height});
  image_ = std::move(image);
}

void ImageView::setImage(ImagePtr img) {
  image_ = std::move(img);
  setNeedsDisplay();
}

void ImageView::setImageNamed(const std::string& name) { setImage(Image::named(name)); }

void ImageView::setImageURL(const std::string& url, const std::string& placeholder,
                            unsigned options) {
  url_ = url;
  setImage(placeholder.empty() ? nullptr : Image::named(placeholder));
  if (url.empty()) return;
  // The view must already be owned by a shared_ptr for shared_from_this to work.
  auto self = std::static_pointer_cast<ImageView>(shared_from_this());
  ImageLoader::shared()->load({self, url, placeholder, options});
}

void ImageView::loaderDidLoad(const std::string& url, ImagePtr img) {
  // An answer for an earlier address, or no picture, leaves the current picture, possibly the
  // placeholder, in place.
  if (url != url_ || !img) return;
  setImage(std::move(img));
}

Size ImageView::sizeThatFits(Size s) const { return image_ ? image_->size() : s; }

void ImageView::describeProperties(std::vector<std::string>& out) const {
  auto shown = highlighted && highlightedImage ? highlightedImage : image_;
  if (shown) out.push_back("image=" + (shown->name().empty() ? "<bitmap>" : shown->name()));
  if (!url_.empty()) out.push_back("url=" + url_);
  View::describeProperties(out);
  std::erase(out, std::string("noTouch"));
}

}  // namespace ql::ui
