#pragma once
// The platform's own screens and bars that screens use as they are: the image picker (its result
// delivered by a test hook), the photo browser (recorded), and the search bar.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

namespace ql::ui {

enum class ImageSource { PhotoLibrary, Camera, SavedPhotosAlbum };
inline constexpr const char* kMediaTypeImage = "public.image";
inline constexpr const char* kMediaTypeMovie = "public.movie";

// What the picker hands its delegate.
struct PickedMedia {
  std::string mediaType = kMediaTypeImage;
  ImagePtr originalImage, editedImage;
  std::string movieURL;
  ImageSource source = ImageSource::PhotoLibrary;
};

class ImagePickerController;

class ImagePickerDelegate {
 public:
  virtual ~ImagePickerDelegate() = default;
  virtual void imagePickerDidFinish(ImagePickerController&, const PickedMedia&) {}
  virtual void imagePickerDidCancel(ImagePickerController&) {}
};

class ImagePickerController : public ViewController {
 public:
  // Sources the device offers (all three unless a test says otherwise).
  static bool isSourceTypeAvailable(ImageSource s);
  static void setAvailableSources(std::vector<ImageSource> sources);
  // The user's answer about camera access (allowed unless a test says otherwise).
  enum class CameraAuthorization { NotDetermined, Restricted, Denied, Authorized };
  static CameraAuthorization cameraAuthorization();
  static void setCameraAuthorization(CameraAuthorization status);
  // Every source offered and the camera allowed, as at process start (tests).
  static void reset();

  ImageSource sourceType = ImageSource::PhotoLibrary;
  bool allowsEditing = false;
  std::vector<std::string> mediaTypes{kMediaTypeImage};
  double videoMaximumDuration = 600;
  void setDelegate(const std::shared_ptr<ImagePickerDelegate>& d) { delegate_ = d; }

  // Test hooks: what the user picked, or a cancel.
  void deliver(PickedMedia media);
  void cancel();
  std::string screenName() const override { return "ImagePickerController"; }

 private:
  std::weak_ptr<ImagePickerDelegate> delegate_;
};

// A photo shown by the browser: an address, a local path or a picture.
struct BrowserPhoto {
  std::string url, path;
  ImagePtr image;
};

class PhotoBrowser : public ViewController {
 public:
  std::vector<BrowserPhoto> photos;
  std::weak_ptr<View> sourceView;
  size_t startIndex = 0;
  size_t currentIndex = 0;
  // Shown over a screen (presented without animation, as the platform's browser zooms itself).
  void showFrom(const ViewController::Ptr& over);
  void close();
  bool shown = false;
  // Every browser shown since the last reset, in order.
  static std::vector<std::weak_ptr<PhotoBrowser>>& shownBrowsers();
  static void reset() { shownBrowsers().clear(); }
  std::string screenName() const override { return "PhotoBrowser"; }
};

class SearchBar;

class SearchBarDelegate {
 public:
  virtual ~SearchBarDelegate() = default;
  virtual void searchBarTextDidChange(SearchBar&, const std::string&) {}
  virtual void searchBarSearchButtonClicked(SearchBar&) {}
  virtual void searchBarCancelButtonClicked(SearchBar&) {}
};

class SearchBar : public View {
 public:
  using View::View;
  std::string text, placeholder;
  std::optional<Color> tintColor;
  std::string cancelTitle = "取消";
  bool autocorrection = true;
  bool showsCancelButton = false;  // set through setShowsCancelButton
  void setShowsCancelButton(bool shows);
  // The cancel button: the bar's own subview at its right end (made on first need, titled
  // cancelTitle), shown while showsCancelButton holds; a tap is the user's cancel.
  std::shared_ptr<Button> cancelButton();
  static constexpr double kCancelButtonWidth = 60;
  void setDelegate(const std::shared_ptr<SearchBarDelegate>& d) { delegate_ = d; }
  // A user's edits and buttons.
  void userType(const std::string& t);
  void userSearch();
  void userCancel();
  std::string className() const override { return "SearchBar"; }
  void describeProperties(std::vector<std::string>& out) const override;

 private:
  std::weak_ptr<SearchBarDelegate> delegate_;
  std::shared_ptr<Button> cancelButton_;
};

}  // namespace ql::ui
