#pragma once
// The class album of one class: a slideshow of cover pictures with its reflection, the class name
// and the album's subtitle, the back label and the camera icon over the day pager. Opening shows
// the stored entries of the three newest days at once and then merges the server's list; the
// camera menu adds a photo or video entry local-first (stored and shown at once, uploaded, failed
// uploads left to background job 0). Main loop only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "media/VideoCameraReceivers.h"
#include "platform/JsonFwd.h"
#include "platform/loop/MainLoop.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/SystemScreens.h"
#include "platform/ui/TableView.h"
#include "store/ClassAlbumItem.h"

namespace ql {

class ClassAlbumCollection;
class LoginedUser;
class PaperBuble;

class ClassAlbumRootController : public BaseViewController,
                                 public VideoAlbumReceiver,
                                 public ui::ActionSheetDelegate,
                                 public ui::ImagePickerDelegate,
                                 public ui::MultiPhotoPickerDelegate,
                                 public ui::GestureRecognizerDelegate,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
 public:
  static constexpr double kSlideSeconds = 5.0;
  static constexpr double kDissolveSeconds = 0.6;
  static constexpr double kReloadDelay = 0.1;
  static constexpr int kListCount = 10;
  static constexpr size_t kShownDays = 3;
  static constexpr const char* kLoadFailed = "加载数据失败！";
  static constexpr const char* kSaveFailed = "图片保存失败，请重试";
  static constexpr const char* kNoDevice = "该设备不支持";
  enum class EntryType { Photo = 1, Video = 2 };

  ~ClassAlbumRootController() override;

  // Set by the opener.
  std::string classId;
  std::string className;

  bool toogle = true;
  std::map<std::string, ClassAlbumItem> itemId2item;
  std::vector<std::string> itemIds;
  std::vector<std::string> galleryImages;
  std::vector<std::string> deleteItemIds;
  std::string subTitle;
  size_t slide = 0;
  bool isRecordingSuccess = false;
  std::string pics4Video;
  std::shared_ptr<ClassAlbumCollection> classAlbumCollection;

  // Views.
  ui::View::Ptr coverView;
  std::shared_ptr<ui::ImageView> coverImage, reflectImage, cameraIcon;
  std::shared_ptr<ui::Label> classNameLabel, subTitleLabel, backLabel;

  std::string coverKey() const;
  void loadData();
  void reloadData(const std::string& coverKey);
  // Pads the day list with the days before `day` (today without a day), UTC-held.
  void initDefaultCells(const std::optional<std::string>& day, int count);
  static std::vector<std::string> getGalleryImages(const Json& names, const std::string& imgUrl,
                                                   const std::string& dayCode);
  // Merges a list reply ("classPhotoArray" with "imgUrl" and "videoUrl") into the store and
  // hands `counts`, filled with the reply's day counts, to the pager.
  void updateData(const Json& reply,
                  std::shared_ptr<std::map<std::string, std::shared_ptr<Json>>> counts);
  void removeOldData();
  void startTimer();
  void changeSlide();
  void goback();

  // Adding entries.
  void openMenu();
  void snapImage();
  void pickImage();
  void snapVideo();
  // Stores, shows and uploads a new entry of pictures (photo) or of `pics4Video` (video).
  void sendPhotoAndVideo(EntryType type, const std::vector<ui::ImagePtr>& files);
  void uploadClassAlbumFiles(const ClassAlbumItem& item);

  // The help bubble over the camera icon (nothing taps it yet).
  std::shared_ptr<PaperBuble> bubble;
  void tapBubble(const ui::View::Ptr& tapped);
  void toogleHelpAction(const ui::View::Ptr& attached);
  int numberOfRows(ui::TableView&, int) override { return 0; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath) override {
    return nullptr;
  }

  void setIsRecordingSuccess(bool success) override { isRecordingSuccess = success; }
  void setPics4Video(const std::string& pics) override { pics4Video = pics; }
  void willPresentActionSheet(ui::ActionSheet& sheet) override;
  void actionSheetClickedButton(ui::ActionSheet& sheet, int index) override;
  void imagePickerDidFinish(ui::ImagePickerController& picker,
                            const ui::PickedMedia& media) override;
  void imagePickerDidCancel(ui::ImagePickerController& picker) override;
  void multiPhotoPickerDidCancel(ui::MultiPhotoPickerController& picker) override;
  void multiPhotoPickerDidFinish(ui::MultiPhotoPickerController& picker,
                                 const std::vector<ui::ImagePtr>& pictures) override;
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, ui::View&) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  bool prefersStatusBarHidden() const override { return true; }
  std::string screenName() const override { return "ClassAlbumRootController"; }

 private:
  void buildViews();
  void listAnswered(bool ok, const std::optional<Json>& reply);
  void showCover(const ui::ImagePtr& image);
  // The recorder's pair, each inside the user's upload folder, without its leading "/".
  std::optional<std::string> acceptedVideoPaths() const;

  std::shared_ptr<LoginedUser> loginedUser_;
  platform::TimerPtr timer_;
};

}  // namespace ql
