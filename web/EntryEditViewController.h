#pragma once
// "作品上传": hands in a work for an activity of the portal, opened by the portal's "epEntry" app
// link for a new work or for changing an existing one. The user picks a category, an attribute
// and, as the category asks, an introduction, pictures (prepared in three sizes and uploaded one
// request per picture, each with its own mark and retry) and a video (converted to MP4 and
// uploaded with its frame picture); then the record is submitted after its checks.
// One busy flag (`submitting`) lets one submission, picture batch, retry or video conversion run
// at a time. Every file lives under "<account>/upload4Ep/<work id>/" in the documents folder and
// is deleted only there. Main loop only; completions hold the screen weakly.
// Sources: this file's .cpp (opening, form, return check, submission), EntryEditPictures.cpp,
// EntryEditVideo.cpp and EntryEditExisting.cpp (the files of a work being changed).
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/ui/Alert.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/Picker.h"
#include "platform/ui/SystemScreens.h"
#include "platform/ui/TableView.h"
#include "web/EpEntryFile.h"

namespace ql {

class EntryEditViewControllerLayout;
class EntryEditCell;
struct EntryCategory;
class VideoView;

class EntryEditViewController : public BaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::PickerViewDataSource,
                                public ui::PickerViewDelegate,
                                public ui::AlertViewDelegate,
                                public ui::ActionSheetDelegate,
                                public ui::MultiPhotoPickerDelegate,
                                public ui::ImagePickerDelegate {
 public:
  // Set by the opener before the view loads. `userId` is the link's account id (the screen acts
  // for the logged-in record's account); a work being changed also has `uuid` and the rest.
  std::string userId, types, httpPre, content, uuid;
  int type = 0, imageCount = 0, videoCount = 0, group = 0;

  ~EntryEditViewController() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "EntryEditViewController"; }

  // The chosen category's name; the chooser sets it, the return check confirms or clears it.
  std::string typeString() const { return typeString_; }
  void setTypeString(const std::string& name) { typeString_ = name; }
  static std::string categoryName(int code);
  // The introduction handed back by its editor.
  void setContent(const std::string& text) { content = text; }

  // Codes of the shown category and attribute (0 for none); "1" … "6" for a category name.
  int getType() const;
  int getGroupType() const;
  static std::string getType2(const std::string& name);

  // Form.
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;
  int numberOfRows(ui::PickerView&, int component) override;
  std::string titleForRow(ui::PickerView&, int row, int component) override;
  void selectEntryPropertyCell();
  void updateTableView();
  void submitBtnClick();

  // Pictures.
  void selectThePictures();
  void pickImage();
  void selectPhotosfiles(const std::vector<ui::ImagePtr>& pictures);
  void updateCell();
  void uploadImages();
  void cancelUpload();
  void removeAllPhots();
  void multiPhotoPickerDidCancel(ui::MultiPhotoPickerController&) override;
  void multiPhotoPickerDidFinish(ui::MultiPhotoPickerController&,
                                 const std::vector<ui::ImagePtr>& pictures) override;

  // Video.
  void selectTheVideo();
  void setupVideoCell();
  void convertMov2Mp4();
  void cancelVideoUpload();
  void removeVideoView();
  void imagePickerDidFinish(ui::ImagePickerController&, const ui::PickedMedia&) override;
  void imagePickerDidCancel(ui::ImagePickerController&) override;
  void willPresentActionSheet(ui::ActionSheet&) override;
  void actionSheetClickedButton(ui::ActionSheet&, int index) override;
  void alertViewClickedButton(ui::AlertView&, int index) override;

  // What the screen holds (tests read it; views are read through the layout and the table).
  const std::shared_ptr<EntryEditViewControllerLayout>& layout() const { return layout_; }
  const std::string& dataUuid() const { return dataUuid_; }
  const std::string& accountId() const { return accountId_; }
  bool isModify() const { return isModify_; }
  bool isSubmitting() const { return submitting_; }
  bool imageUploaded() const { return imageUploaded_; }
  bool videoUploaded() const { return videoUploaded_; }
  size_t pictureCount() const { return photoFiles120_.size(); }
  const std::vector<std::string>& typesArrary() const { return typesArrary_; }
  const std::string& videoPath() const { return videoPath_; }
  const std::string& thumbnailImgPath() const { return thumbnailImgPath_; }
  int degress() const { return degress_; }
  bool hasVideo() const { return !videoFiles_.empty(); }
  // The picture grid of row 3 and the video container of row 2 (none while empty).
  ui::View::Ptr imageGrid() const { return imageGrid_; }
  ui::View::Ptr videoContainer() const { return videoContainer_; }
  // The work's folder, "<account>/upload4Ep/<work id>", relative to the documents folder.
  std::string workFolder() const;

  static constexpr const char* kFolderType = "upload4Ep";
  static constexpr const char* kMyEntryListPath =
      "/app/myEntryList.htm?navigation=3&action=userSetup()&docTitle=1";
  // Configuration: where an existing work's files may come from, and how large they may be.
  static constexpr const char* kFileOriginsKey = "epEntryFileOrigins";
  static constexpr const char* kMaxPictureBytesKey = "epEntryMaxPictureBytes";
  static constexpr const char* kMaxVideoBytesKey = "epEntryMaxVideoBytes";

 private:
  friend class EntryEditViewControllerLayout;
  const EntryCategory* category() const;  // of the shown category
  std::shared_ptr<EntryEditCell> cellAt(int row) const;
  void reloadRow(int row);
  void hidePicker();
  void close();
  bool checkAndLogin();
  void returnCheck();
  void dropPictures();
  void dropVideo();
  void handleSubmitSuccess();
  void uploadMyEntryList();
  void newWorkId();
  bool deleteInWork(const std::string& relativeToWork) const;
  bool isLoadingModify() const { return isModify_ && isFirstLoad_; }

  // Pictures.
  int pictureLimit() const;
  void showPictureLimit() const;
  void handlePhotos4Upload(const std::vector<ui::ImagePtr>& pictures);
  void deleteCurrentPicture(int tag);
  void clearConfirmations();
  void confirmPicture(size_t index);
  void uploadButtonClick();
  void imageCellTap(int tag);
  void uploadPicture(size_t index, std::function<void(bool)> done,
                     std::function<void(int64_t, int64_t)> progress);
  ui::View::Ptr tileAt(size_t index) const;

  // Video.
  void pickVideo();
  void snapImage();
  void uploadVideoButtonClick();
  void uploadVideo();
  void exportEnded(int status, const std::string& error);
  void videoControlChosenState();

  // The work being changed.
  void initFiles4Modify();
  void existingFilesLoaded(bool complete);

  std::shared_ptr<EntryEditViewControllerLayout> layout_;
  std::shared_ptr<EntryEditCell> videoCell_, pictureCell_;
  std::vector<std::string> nameArray_, propertiesArray_, typesArrary_;
  std::string accountId_, dataUuid_, typeString_, groupTypeString_;
  std::string categoryShown_, attributeShown_;
  bool isModify_ = false, isFirstLoad_ = false, submitting_ = false;
  bool imageUploaded_ = false, videoUploaded_ = false, tableBuilt_ = false;
  // The link's counts stand for files that could not be fetched until the user changes them.
  bool picturesFetchFailed_ = false, videoFetchFailed_ = false;

  std::vector<ui::ImagePtr> photoFilesOri_, photoFiles_, photoFiles292_, photoFiles120_;
  std::vector<bool> confirmed_;
  std::vector<EpEntryFile> epEntrys4upload_;
  std::vector<size_t> uploadIndexes_;  // the picture of each record of the running batch
  int num_ = 0, successNum_ = 0, uploadedNum_ = 0;
  ui::View::Ptr imageGrid_, videoContainer_;

  std::string videoURL_, videoPath_, thumbnailImgPath_;
  double totalTime_ = 0;
  int degress_ = 0;
  std::vector<std::string> videoFiles_;
  // Set when the screen leaves its stack, so a running export stops instead of writing into a
  // folder that is gone.
  std::shared_ptr<std::atomic<bool>> exportCancel_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace ql
