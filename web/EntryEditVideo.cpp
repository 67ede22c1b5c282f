// The works screen's video row: choosing a clip of at most 60 s, its frame picture, the
// conversion to MP4 at medium quality, the upload of the film with its frame, and undoing it.
#include <atomic>
#include <fstream>
#include <sstream>

#include "foundation/AppColor.h"
#include "foundation/FileUtil.h"
#include "foundation/HttpRequest.h"
#include "foundation/ServerReply.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "media/ImageUtil.h"
#include "media/VideoUtils.h"
#include "media/VideoView.h"
#include "platform/Json.h"
#include "platform/loop/MainLoop.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Indicators.h"
#include "web/EntryCategory.h"
#include "web/EntryEditCell.h"
#include "web/EntryEditTask.h"
#include "web/EntryEditViewController.h"
#include "web/EntryEditViewControllerLayout.h"

namespace ql {
namespace {

// The container's children, found by position.
enum VideoChild { kThumb = 0, kDelete = 1, kSuccess = 2, kFailure = 3, kBar = 4 };

// Returns null if the container is missing or has too few children. The positions follow the order
// setupVideoCell adds them: film view, delete, success, failure, bar.
ui::View::Ptr child(const ui::View::Ptr& box, VideoChild which) {
  return box && box->subviews().size() > static_cast<size_t>(which) ? box->subviews()[which]
                                                                    : nullptr;
}

// Returns null if the bar position holds something that is not a PopUpProgressBar.
std::shared_ptr<ui::PopUpProgressBar> barOf(const ui::View::Ptr& box) {
  return std::dynamic_pointer_cast<ui::PopUpProgressBar>(child(box, kBar));
}

// Returns nullopt for an empty path, a missing or non-regular file, or a stream that failed while
// being read.
std::optional<std::string> readAll(const std::filesystem::path& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in) return std::nullopt;
  return bytes.str();
}

// 0° and 180° give the wide box. 90° and 270° give the tall one, as with the portrait clip that
// reports 90.
bool landscape(int degrees) { return degrees == 0 || degrees == 180; }

}  // namespace

void EntryEditViewController::selectTheVideo() {
  hidePicker();
  // The category decides first: no category, or one without video, shows a toast instead of the
  // sheet.
  const EntryCategory* c = category();
  if (!c) {
    Toast::makeText("请选择活动类别");
  } else if (!c->video) {
    Toast::makeText("该活动不能上传视频");
  } else {
    auto sheet = ui::ActionSheet::make("", self<EntryEditViewController>(), std::string("取消"),
                                       std::nullopt, {"请选择视频"});
    // Tag 1 marks this sheet, and tag 2 marks the photo sheet. actionSheetClickedButton uses the
    // tag to tell them apart.
    sheet->tag = 1;
    sheet->showInView(view());
  }
}

void EntryEditViewController::willPresentActionSheet(ui::ActionSheet& sheet) {
  for (int i = 0; i < static_cast<int>(sheet.buttons().size()); ++i)
    sheet.buttonTitleColors[i] = AppColor::sharedAppColor().colorWithString("#363636");
  sheet.buttonFont = ui::Font::system(14);
}

void EntryEditViewController::actionSheetClickedButton(ui::ActionSheet& sheet, int index) {
  std::weak_ptr<EntryEditViewController> weak = self<EntryEditViewController>();
  if (sheet.tag == 1 && index == 0) {
    // The picker opens on a later main-loop turn. The weak pointer skips it if the controller is
    // gone by then.
    platform::dispatchMain([weak] {
      if (auto s = weak.lock()) s->pickVideo();
    });
  } else if (sheet.tag == 2 && index == 0) {
    snapImage();
  } else if (sheet.tag == 2 && index == 1) {
    pickImage();
  }
}

void EntryEditViewController::pickVideo() {
  TavuAppUtils::openVideoPicker(self<EntryEditViewController>(), ui::ImageSource::PhotoLibrary,
                                true, 60);
}

void EntryEditViewController::snapImage() {
  TavuAppUtils::openImagePicker(self<EntryEditViewController>(), ui::ImageSource::Camera, true);
}

void EntryEditViewController::imagePickerDidCancel(ui::ImagePickerController& picker) {
  picker.dismiss(true);
}

void EntryEditViewController::imagePickerDidFinish(ui::ImagePickerController& picker,
                                                   const ui::PickedMedia& media) {
  picker.dismiss(true);
  if (media.mediaType == ui::kMediaTypeMovie) {
    // A clip picked while a conversion or upload runs is ignored. Any video already chosen is
    // removed before the new one is read.
    if (submitting_) return;
    if (!videoFiles_.empty()) removeVideoView();
    videoURL_ = media.movieURL;
    // The cast drops the fraction, so a 60.9 s clip counts as 60 and passes, while 61 s fails. A
    // duration of zero or less means the clip cannot be played.
    totalTime_ =
        static_cast<double>(static_cast<long long>(VideoUtils::getVideoTotaltime(videoURL_)));
    if (totalTime_ <= 0) {
      Toast::makeText("您所选的视频不能正常播放");
    } else if (totalTime_ > 60) {
      Toast::makeText("您所选的视频时长超过60s");
    } else {
      setupVideoCell();
    }
    return;
  }
  // The edited picture wins over the original. It is saved to the album, whose result is ignored,
  // and its orientation is fixed before it joins the pictures.
  auto photo = media.editedImage ? media.editedImage : media.originalImage;
  if (!photo) return;
  platform::PhotoAlbum::shared().writeImage(*photo, [](bool, const std::string&) {});
  selectPhotosfiles({ImageUtil::fixImageOrientation(photo)});
}

void EntryEditViewController::setupVideoCell() {
  // The cell may still be missing afterwards, and then nothing is shown.
  layout_->tableView->cellForRow({0, 2});  // make sure the row's cell exists
  auto cell = videoCell_;
  if (!cell) return;
  cell->setHighlighted(false, false);
  // A changed work with no video and no clip chosen only hides the upload control.
  if (isModify_ && videoCount == 0 && videoURL_.empty()) {
    cell->uploadButton->setHidden(true);
    return;
  }
  // The whole clip is read into memory. If it cannot be read, the row stays as it was.
  auto bytes = readAll(videoURL_);
  if (!bytes) return;
  const bool loading = isLoadingModify();
  // While an existing work loads, the duration is read again without the whole-second truncation.
  if (loading) totalTime_ = VideoUtils::getVideoTotaltime(videoURL_);
  // A non-empty videoFiles_ is what convertMov2Mp4 requires, and what a new pick treats as a video
  // to replace.
  videoFiles_ = {*bytes};
  degress_ = VideoUtils::degressFromVideoFileWithURL(videoURL_);
  // The frame picture is made only once per chosen clip. The old video folder is cleared first,
  // and the saved path is relative to the documents folder.
  if (thumbnailImgPath_.empty()) {
    deleteInWork("video");
    FileUtil::mkdirs(workFolder() + "/video");
    thumbnailImgPath_ = workFolder() + "/video/1_mp4.jpg";
    if (auto frame = VideoUtils::getVideoFrame(videoURL_))
      FileUtil::saveImage(*frame, (FileUtil::documents() / thumbnailImgPath_).string(), 0.8);
  }
  // Each call rebuilds the container, so a container from an earlier call is taken out first.
  if (videoContainer_) videoContainer_->removeFromSuperview();
  const bool wide = landscape(degress_);
  // The wide box is 150 by 79 around a 120 by 67 film view. The tall box is 100 by 132 around 67
  // by 120.
  auto box =
      std::make_shared<ui::View>(ui::Rect{54, 40, wide ? 150.0 : 100.0, wide ? 79.0 : 132.0});
  const ui::Size thumb = wide ? ui::Size{120, 67} : ui::Size{67, 120};
  box->addSubview(VideoView::make({0, 0, thumb.width, thumb.height}, videoURL_, thumbnailImgPath_));
  std::weak_ptr<EntryEditViewController> weak = self<EntryEditViewController>();
  // Delete, success and failure share the same corner frame, so their visibility decides which one
  // shows.
  auto remove = ui::Button::make({thumb.width - 4, -5, 25, 25});
  remove->setImageNamed("icon_fazuoye_img_del_nor", ui::ControlState::Normal);
  remove->setImageNamed("icon_fazuoye_img_del_sel", ui::ControlState::Highlighted);
  // While an existing work loads, it counts as uploaded: delete, bar and upload are hidden, and
  // success and cancel are shown.
  remove->setHidden(loading);
  remove->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    if (auto s = weak.lock()) s->removeVideoView();
  });
  box->addSubview(remove);
  auto success = std::make_shared<ui::ImageView>(ui::Rect{thumb.width - 4, -5, 25, 25});
  success->setImageNamed("icon_sucess");
  success->setHidden(!loading);
  box->addSubview(success);
  auto failure = std::make_shared<ui::ImageView>(ui::Rect{thumb.width - 4, -5, 25, 25});
  failure->setImageNamed("icon_fail");
  failure->setHidden(true);
  box->addSubview(failure);
  auto bar = std::make_shared<ui::PopUpProgressBar>(ui::Rect{0, thumb.height, thumb.width, 2});
  bar->popUpFontName = "Futura-CondensedExtraBold";
  bar->popUpFontSize = 10;
  bar->popUpCornerRadius = 10;
  bar->showPopUpViewAnimated(false);
  bar->setHidden(loading);
  box->addSubview(bar);
  videoContainer_ = box;
  cell->contentView()->addSubview(box);
  updateTableView();
  cell->uploadButton->setHidden(loading);
  cell->uploadButton->setEnabled(true);
  cell->uploadButton->setTitle("上传", ui::ControlState::Normal);
  cell->addButton->setHidden(true);
  cell->cancelButton->setHidden(!loading);
  // Targets are cleared first because the same cell is rebuilt on each call, and actions would
  // otherwise pile up.
  cell->uploadButton->removeAllTargets();
  cell->cancelButton->removeAllTargets();
  const bool modify = isModify_;
  // A changed work asks for confirmation first. A new work starts converting at once.
  cell->uploadButton->addAction(ui::ControlEvent::TouchDown, [weak, modify](ui::Control&) {
    if (auto s = weak.lock()) modify ? s->uploadVideoButtonClick() : s->convertMov2Mp4();
  });
  cell->cancelButton->addAction(ui::ControlEvent::TouchUpInside, [weak, loading](ui::Control&) {
    // `loading` is captured by value, so cancel keeps the meaning it had when the row was built.
    if (auto s = weak.lock()) loading ? s->removeVideoView() : s->cancelVideoUpload();
  });
}

void EntryEditViewController::uploadVideoButtonClick() {
  auto alert = ui::AlertView::make("确定要上传吗？将会修改您已经上传的视频资源", "",
                                   self<EntryEditViewController>(), std::string("取消"), {"确定"});
  alert->tag = 101;
  alert->show();
}

void EntryEditViewController::convertMov2Mp4() {
  // submitting_ stays set until exportEnded fails or the upload's answer arrives. While it is set,
  // presses on this row and on other rows are ignored.
  if (submitting_ || videoFiles_.empty()) return;
  submitting_ = true;
  if (auto c = videoCell_) {
    c->uploadButton->setEnabled(false);
    c->uploadButton->setTitle("转换中...", ui::ControlState::Disabled);
  }
  if (auto d = child(videoContainer_, kDelete)) d->setHidden(true);
  deleteInWork("video/1.mp4");
  videoPath_ = workFolder() + "/video/1.mp4";
  auto asset = platform::MediaAsset::open(videoURL_);
  // A source without a video track fails with an empty error, so exportEnded shows no toast.
  if (!asset || !asset->hasVideoTrack()) {
    exportEnded(static_cast<int>(platform::MediaAsset::ExportStatus::Failed), "");
    return;
  }
  platform::MediaAsset::ExportOptions options;
  // The length is the truncated duration, so a 60.9 s clip exports about 60 s.
  options.length = totalTime_;
  options.mediumQuality = true;
  options.cancel = exportCancel_.get();
  // The paths are copied so that the background work never touches the controller.
  const std::string source = videoURL_;
  const std::string destination = (FileUtil::documents() / videoPath_).string();
  std::weak_ptr<EntryEditViewController> weak = self<EntryEditViewController>();
  struct Outcome {
    platform::MediaAsset::ExportStatus status;
    std::string error;
  };
  // The first function runs the export off the main loop. The second receives its Outcome and
  // reaches the controller only if it still exists.
  platform::dispatchGlobal<Outcome>(
      [source, destination, options, keep = exportCancel_] {
        Outcome o;  // `keep` holds the cancel flag the options point at
        (void)keep;
        o.status = platform::MediaAsset::exportMp4(source, destination, options, &o.error);
        return o;
      },
      [weak](Outcome o) {
        if (auto s = weak.lock()) s->exportEnded(static_cast<int>(o.status), o.error);
      });
}

void EntryEditViewController::exportEnded(int status, const std::string& error) {
  // On success submitting_ stays set, because uploadVideo's answer clears it.
  if (status == static_cast<int>(platform::MediaAsset::ExportStatus::Completed)) {
    if (auto c = videoCell_) c->uploadButton->setTitle("上传中...", ui::ControlState::Disabled);
    uploadVideo();
    return;
  }
  // A failed, cancelled or impossible export returns the row to the chosen clip.
  if (!error.empty()) Toast::makeText(error, ToastDurationLong);
  // After a failure the upload control and delete are restored, so the same clip can be converted
  // again.
  if (auto c = videoCell_) c->uploadButton->setEnabled(true);
  if (auto d = child(videoContainer_, kDelete)) d->setHidden(false);
  submitting_ = false;
}

void EntryEditViewController::uploadVideo() {
  // The bar is brought to the front so that it draws over the film view.
  auto bar = barOf(videoContainer_);
  if (bar) {
    bar->setHidden(false);
    videoContainer_->bringSubviewToFront(bar);
  }
  std::weak_ptr<EntryEditViewController> weak = self<EntryEditViewController>();
  // All upload endings share this function. It rewires cancel to cancelVideoUpload and leaves
  // delete hidden. On failure it removes the converted file, so the next press converts again.
  auto answer = [weak](bool ok) {
    auto s = weak.lock();
    if (!s) return;
    s->submitting_ = false;
    auto c = s->videoCell_;
    if (c) {
      c->uploadButton->setTitle("上传", ui::ControlState::Normal);
      c->uploadButton->setEnabled(true);
      c->cancelButton->setHidden(false);
      c->cancelButton->removeAllTargets();
      c->cancelButton->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto s2 = weak.lock()) s2->cancelVideoUpload();
      });
    }
    auto b = barOf(s->videoContainer_);
    if (ok) {
      if (b) b->setHidden(true);
      if (c) c->uploadButton->setHidden(true);
      if (auto v = child(s->videoContainer_, kSuccess)) v->setHidden(false);
      s->videoUploaded_ = true;
      return;
    }
    if (b) {
      b->setProgress(0);
      b->setHidden(false);
    }
    s->deleteInWork("video/1.mp4");
    if (auto v = child(s->videoContainer_, kFailure)) v->setHidden(false);
    Toast::makeText("上传失败！");
  };
  auto film = readAll(FileUtil::documents() / videoPath_);
  auto frameBytes = readAll(FileUtil::documents() / thumbnailImgPath_);
  auto frame = frameBytes ? ui::Image::decode(*frameBytes).image : nullptr;
  // A missing converted film or an undecodable frame counts as a failed upload, and no request is
  // sent.
  if (!film || !frame) return answer(false);
  std::vector<UploadFile> files = {UploadFile::bytes(*film), UploadFile::image(frame)};
  EntryEditTask().uploadFiles(
      std::move(files), {"1.mp4", "1_mp4.jpg"}, getType(), accountId_, dataUuid_,
      [weak](int64_t sent, int64_t total) {
        auto s = weak.lock();
        if (!s || total <= 0) return;
        if (auto b = barOf(s->videoContainer_)) b->setProgress(double(sent) / double(total), true);
        // Once every byte is sent, the title shows that the server is still working until the
        // answer arrives.
        if (sent >= total && s->videoCell_)
          s->videoCell_->uploadButton->setTitle("处理中...", ui::ControlState::Disabled);
      },
      [answer](bool ok, std::optional<Json> reply) { answer(ServerReply::accepted(ok, reply)); });
}

void EntryEditViewController::cancelVideoUpload() {
  // Cancelling while something runs is ignored.
  if (submitting_) return;
  if (auto d = child(videoContainer_, kDelete)) d->setHidden(false);
  if (auto b = barOf(videoContainer_)) {
    b->setProgress(0);
    b->setHidden(false);
    videoContainer_->bringSubviewToFront(b);
  }
  if (auto v = child(videoContainer_, kSuccess)) v->setHidden(true);
  if (auto v = child(videoContainer_, kFailure)) v->setHidden(true);
  if (auto c = videoCell_) {
    c->cancelButton->setHidden(true);
    c->uploadButton->setHidden(false);
    c->uploadButton->setEnabled(true);
  }
  // Removing the converted file and clearing videoUploaded_ makes the work need uploading again
  // before it can be submitted.
  if (!videoPath_.empty()) deleteInWork("video/1.mp4");
  videoUploaded_ = false;
  videoPath_.clear();
}

void EntryEditViewController::removeVideoView() {
  // Only paths under this screen's work folder are deleted. For example, workFolder() +
  // "/video/1.mp4" becomes deleteInWork("video/1.mp4").
  if (submitting_) return;
  // Only files this screen wrote; a changed work's addresses are left alone.
  const std::string mine = workFolder() + "/";
  for (const std::string& path : {videoPath_, thumbnailImgPath_}) {
    if (path.rfind(mine, 0) == 0) deleteInWork(path.substr(mine.size()));
  }
  videoPath_.clear();
  thumbnailImgPath_.clear();
  videoURL_.clear();
  videoUploaded_ = false;
  videoFetchFailed_ = false;
  videoFiles_.clear();
  // Removing the container and refreshing the table shrinks the row back to its empty height.
  if (videoContainer_) videoContainer_->removeFromSuperview();
  videoContainer_.reset();
  updateTableView();
}

void EntryEditViewController::dropVideo() { removeVideoView(); }

}  // namespace ql
