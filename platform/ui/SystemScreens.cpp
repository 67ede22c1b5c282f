/*
 * Keeps the image picker's offered sources and camera answer in process-wide statics that tests
 * set and reset. It forwards picker and search bar events to weakly held delegates. The photo
 * browser records each showing in a static list and presents itself over a given screen.
 */
#include "platform/ui/SystemScreens.h"

#include <algorithm>

namespace ql::ui {

namespace {
std::vector<ImageSource> everySource() {
  return {ImageSource::PhotoLibrary, ImageSource::Camera, ImageSource::SavedPhotosAlbum};
}
std::vector<ImageSource>& sources() {
  // Filled with every source on first use; setAvailableSources replaces it and reset restores it.
  static std::vector<ImageSource> s = everySource();
  return s;
}
}  // namespace

bool ImagePickerController::isSourceTypeAvailable(ImageSource s) {
  return std::find(sources().begin(), sources().end(), s) != sources().end();
}

void ImagePickerController::setAvailableSources(std::vector<ImageSource> s) {
  sources() = std::move(s);
}

namespace {
ImagePickerController::CameraAuthorization& cameraStatus() {
  static auto status = ImagePickerController::CameraAuthorization::Authorized;
  return status;
}
}  // namespace

ImagePickerController::CameraAuthorization ImagePickerController::cameraAuthorization() {
  return cameraStatus();
}

void ImagePickerController::setCameraAuthorization(CameraAuthorization status) {
  cameraStatus() = status;
}

void ImagePickerController::reset() {
  sources() = everySource();
  cameraStatus() = CameraAuthorization::Authorized;
}

void ImagePickerController::deliver(PickedMedia media) {
  media.source = sourceType;
  // Stamps the picker's own sourceType over the caller's value, and drops the edited image when
  // editing is off.
  if (!allowsEditing) media.editedImage.reset();
  auto keep = self<ImagePickerController>();
  if (auto d = delegate_.lock()) d->imagePickerDidFinish(*this, media);
}

void ImagePickerController::cancel() {
  auto keep = self<ImagePickerController>();
  if (auto d = delegate_.lock()) d->imagePickerDidCancel(*this);
}

std::vector<std::weak_ptr<PhotoBrowser>>& PhotoBrowser::shownBrowsers() {
  static std::vector<std::weak_ptr<PhotoBrowser>> b;
  return b;
}

void PhotoBrowser::showFrom(const ViewController::Ptr& over) {
  // Clamps the start to the last photo: 3 photos with startIndex 5 give 2, and no photos give 0.
  currentIndex = photos.empty() ? 0 : std::min(startIndex, photos.size() - 1);
  shown = true;
  // Each call appends, so a browser shown twice is listed twice.
  shownBrowsers().push_back(self<PhotoBrowser>());
  if (over) over->present(self<PhotoBrowser>(), false);
}

void PhotoBrowser::close() {
  if (!shown) return;
  shown = false;
  if (presentingViewController()) dismiss(false);
}

void SearchBar::userType(const std::string& t) {
  text = t;
  if (auto d = delegate_.lock()) d->searchBarTextDidChange(*this, text);
}

void SearchBar::userSearch() {
  if (auto d = delegate_.lock()) d->searchBarSearchButtonClicked(*this);
}

void SearchBar::userCancel() {
  if (auto d = delegate_.lock()) d->searchBarCancelButtonClicked(*this);
}

void SearchBar::setShowsCancelButton(bool shows) {
  showsCancelButton = shows;
  // Asking for the button creates it on first use, so setting the flag also builds it.
  cancelButton()->setHidden(!shows);
}

std::shared_ptr<Button> SearchBar::cancelButton() {
  if (cancelButton_) return cancelButton_;
  // Sits at the bar's right end at full height: a 320-wide bar puts it at x 260. The flexible left
  // margin keeps it at that edge as the bar resizes.
  cancelButton_ = Button::make({width() - kCancelButtonWidth, 0, kCancelButtonWidth, height()});
  cancelButton_->setTitle(cancelTitle);
  cancelButton_->autoresizingMask = AutoresizingFlexibleLeftMargin | AutoresizingFlexibleHeight;
  cancelButton_->setHidden(!showsCancelButton);
  // A tap goes through userCancel, so the delegate hears it as a user cancel.
  cancelButton_->addTarget<SearchBar>(self<SearchBar>(), ControlEvent::TouchUpInside,
                                      [](SearchBar& bar, Control&) { bar.userCancel(); });
  addSubview(cancelButton_);
  return cancelButton_;
}

void SearchBar::describeProperties(std::vector<std::string>& out) const {
  // Text takes precedence; the placeholder is listed only while the text is empty.
  if (!text.empty())
    out.push_back("text=\"" + text + "\"");
  else if (!placeholder.empty())
    out.push_back("placeholder=\"" + placeholder + "\"");
  if (showsCancelButton) out.push_back("cancel=\"" + cancelTitle + "\"");
  View::describeProperties(out);
}

}  // namespace ql::ui
