/*
 * Runs the recording screen. viewDidLoad makes a folder for the recording and chains camera
 * source, crop filter, movie writer and preview. It then starts a one-second countdown and, after
 * half a second, the recording, whose stop is scheduled ten seconds later. finishRecord, reached
 * from the 完成 button, the notification or that stop, unhooks the writer and waits for it.
 * recordingFinished then hands the film to the album, arms the send button for the chat, or
 * deletes the folder on failure. isFinished_, finishRequested_, stopScheduled_ and closed_ keep
 * these steps from running twice or after a cancel.
 */
#include "media/VideoCamera.h"

#include <fmt/format.h>

#include <filesystem>

#include "foundation/FileUtil.h"
#include "foundation/Toast.h"
#include "media/VideoCameraLayout.h"
#include "platform/log/Log.h"
#include "platform/media/CameraPreviewView.h"
#include "platform/media/CameraSource.h"
#include "platform/media/CropFilter.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/MovieWriter.h"
#include "platform/ui/NavigationController.h"
#include "store/LoginedUser.h"

namespace ql {

namespace {
namespace fs = std::filesystem;

std::shared_ptr<VideoCamera> presentCamera(const ui::ViewController::Ptr& opener,
                                           std::shared_ptr<VideoAlbumReceiver> album,
                                           std::shared_ptr<VideoChatReceiver> chat) {
  auto screen = std::make_shared<VideoCamera>();
  // The receiver first: set-up runs as the view loads and may have to tell the album.
  screen->preController = std::move(album);
  screen->chatController = std::move(chat);
  screen->view()->setFrame(ui::Screen::bounds());
  auto nav = ui::NavigationController::withRoot(screen);
  nav->setNavigationBarHidden(true, false);
  opener->present(nav, true);
  return screen;
}

// The absolute path with the documents folder cut off the front; it keeps its leading "/".
std::string underDocuments(const std::string& absolute) {
  const std::string docs = FileUtil::documents().string();
  // rfind at position 0 is a prefix test: with documents "/docs", "/docs/u/a.mp4" gives
  // "/u/a.mp4"; a path outside it comes back whole.
  return absolute.rfind(docs, 0) == 0 ? absolute.substr(docs.size()) : absolute;
}

std::string coverPathOf(const std::string& outputPath) {
  // ".../x.mp4" becomes ".../x.jpg"; a path without an extension gets ".jpg" appended.
  return fs::path(outputPath).replace_extension(".jpg").string();
}
}  // namespace

std::shared_ptr<VideoCamera> VideoCamera::presentFrom(const ui::ViewController::Ptr& opener,
                                                      std::shared_ptr<VideoAlbumReceiver> album) {
  return presentCamera(opener, std::move(album), nullptr);
}

std::shared_ptr<VideoCamera> VideoCamera::presentFrom(const ui::ViewController::Ptr& opener,
                                                      std::shared_ptr<VideoChatReceiver> chat) {
  return presentCamera(opener, nullptr, std::move(chat));
}

VideoCamera::VideoCamera() = default;

VideoCamera::~VideoCamera() {
  if (countdownTimer_) countdownTimer_->invalidate();
}

ui::View::Ptr VideoCamera::operatorView() const {
  // Null until viewDidLoad has built the layout, and also when set-up stopped early.
  return layout_ ? layout_->operatorView : nullptr;
}
std::shared_ptr<ui::Button> VideoCamera::okBth() const {
  return layout_ ? layout_->okBth : nullptr;
}
std::shared_ptr<ui::Label> VideoCamera::timeLabel() const {
  return layout_ ? layout_->timeLabel : nullptr;
}

// The root view is the pipeline's live picture.
void VideoCamera::loadView() {
  preview_ = std::make_shared<platform::CameraPreviewView>(ui::Screen::bounds());
  setView(preview_);
}

void VideoCamera::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white());
  // Matches the label's initial "剩余：10 秒".
  seconds_ = 10;

  videoCamera_ = platform::CameraSource::create(platform::CameraSource::kPreset640x480,
                                                platform::CameraPosition::Back);
  videoCamera_->addAudioInputsAndOutputs();
  videoCamera_->outputImageOrientation = platform::InterfaceOrientation::Portrait;
  videoCamera_->horizontallyMirrorFrontFacingCamera = false;
  videoCamera_->horizontallyMirrorRearFacingCamera = false;
  filter_ = platform::CropFilter::make({0, 0, 1.0, 0.75});

  auto self = this->self<VideoCamera>();
  if (!prepareFiles()) {
    // Nothing is recorded for a user whose id cannot name a folder.
    isFinished_ = true;
    if (preController) preController->setIsRecordingSuccess(false);
    // Closing is posted to a later main-loop turn instead of dismissing while the view is still
    // loading.
    platform::dispatchMain([self] { self->close(); });
    return;
  }
  // The filter is attached only once the files exist, so a failed set-up never feeds it.
  videoCamera_->addTarget(filter_);
  std::error_code ec;
  fs::remove(outputPath_, ec);

  layout_ = std::make_shared<VideoCameraLayout>();
  layout_->m_InitView(self);

  movieWriter_ = platform::MovieWriter::create(outputPath_, platform::MovieWriterSettings{});
  // The writer and the preview both hang off the filter and get the same cropped frames; sound
  // reaches the writer only once recording starts.
  filter_->addTarget(movieWriter_);
  filter_->addTarget(preview_);
  videoCamera_->startCameraCapture();

  // Clears any earlier timer before the new one is scheduled.
  dropTimer();
  isFinished_ = false;
  std::weak_ptr<VideoCamera> weak = self;
  // Fires every second; the weak reference keeps the timer from holding the screen alive.
  countdownTimer_ = platform::scheduledTimer(1.0, true, [weak](platform::Timer&) {
    if (auto s = weak.lock()) s->countdown();
  });
  // The delayed start holds the screen, as the 10-second stop it schedules does.
  platform::dispatchAfter(kStartDelaySeconds, [self] { self->startRecording(); });
  registerNotification();
}

bool VideoCamera::prepareFiles() {
  auto user = LoginedUser::getLoginedUser();
  // A missing user, a missing id, or an id that isPlainName rejects all refuse.
  if (!user || !user->userId || !FileUtil::isPlainName(*user->userId)) {
    QL_LOGE("no user whose id can name a folder: nothing is recorded");
    return false;
  }
  auto upload = FileUtil::getCacheDir(*user->userId, "upload");
  if (!upload) return false;
  // Each recording gets its own random folder, so deleting it removes only this film and its
  // cover.
  dir_ = *upload + "/" + FileUtil::getRandomString();
  if (!FileUtil::mkdirs(dir_)) {
    QL_LOGE("cannot make the recording's folder");
    return false;
  }
  filePath_ = dir_ + "/" + FileUtil::getRandomString() + ".mp4";
  // filePath_ is the path built here; outputPath_ is the form getFullRootDir makes of it, and the
  // writer, the cover and the size log use that one.
  outputPath_ = FileUtil::getFullRootDir(filePath_);
  return true;
}

void VideoCamera::startRecording() {
  // A cancel or a finish that came first leaves nothing to start.
  if (isFinished_ || closed_ || !movieWriter_) return;
  QL_LOGI("start recording");
  videoCamera_->setAudioEncodingTarget(movieWriter_);
  movieWriter_->startRecording();
  // The stop is scheduled at most once, even if this runs again.
  if (stopScheduled_) return;
  stopScheduled_ = true;
  auto self = this->self<VideoCamera>();
  // Holding self keeps the screen alive until the stop runs, 0.5 + 10 = 10.5 seconds after
  // viewDidLoad.
  platform::dispatchAfter(kRecordSeconds, [self] { self->finishRecord(); });
}

void VideoCamera::countdown() {
  // seconds_ counts from 10 to 0, so eleven ticks set the text and the twelfth, at -1, drops the
  // timer.
  if (seconds_ < 0) {
    dropTimer();
    return;
  }
  auto& bar = layout_->operatorView->subviews();
  // The time label is the bar's second subview, as m_InitView adds cancel, label, OK in that
  // order.
  if (bar.size() > 1)
    if (auto label = std::dynamic_pointer_cast<ui::Label>(bar[1]))
      label->setText(fmt::format("剩余：{} 秒", seconds_));
  --seconds_;
}

void VideoCamera::finishRecord() {
  // Without a receiver nothing is finished, not even the writer.
  if (!preController && !chatController) return;
  // A film already being finished is never finished twice: a second stop only answers as the
  // repeated finish does.
  if (isFinished_ || finishRequested_) {
    if (preController) preController->setIsRecordingSuccess(false);
    // finishRequested_ stays set, so every later stop comes back to this branch.
    isFinished_ = false;
    return;
  }
  isFinished_ = true;
  finishRequested_ = true;
  // The writer is cut off from frames and sound before finishRecording, so nothing is appended
  // afterwards.
  unchainWriter();
  dropTimer();
  // In the chat flow the screen stays open for 发送, so the countdown label is hidden.
  if (!preController) layout_->timeLabel->setHidden(true);
  auto self = this->self<VideoCamera>();
  if (!movieWriter_) {
    // Without a writer the failure still goes through recordingFinished, so the receiver and the
    // folder are handled as for a failed write.
    platform::dispatchMain([self] { self->recordingFinished(false); });
    return;
  }
  movieWriter_->finishRecording(
      [self](bool ok, const std::string&) { self->recordingFinished(ok); });
}

void VideoCamera::recordingFinished(bool success) {
  if (closed_) return;  // cancelled meanwhile: the folder is gone already
  QL_LOGI("recording completed: {} KB", FileUtil::getFileSize(outputPath_));
  // The album flow also needs the cover; a cover that cannot be written turns the result into a
  // failure.
  if (success && preController) success = initCoverImage4Video(outputPath_);
  if (!success) {
    QL_LOGE("the recording could not be written");
    if (preController)
      preController->setIsRecordingSuccess(false);
    else
      Toast::makeText("视频录制失败");
    // Removes the film and any cover written beside it.
    deleteRecordingFolder();
    close();
    return;
  }
  if (preController) {
    preController->setIsRecordingSuccess(true);
    // Both paths are trimmed to start after the documents folder: "/docs/u/upload/r/f.mp4" gives
    // "/u/upload/r/f.jpg,/u/upload/r/f.mp4".
    preController->setPics4Video(underDocuments(coverPathOf(outputPath_)) + "," +
                                 underDocuments(outputPath_));
    close();
    return;
  }
  // The same button now sends; removing its targets first keeps the next tap from reaching
  // finishRecord.
  layout_->setOkTitle("发送");
  layout_->okBth->removeAllTargets();
  layout_->okBth->addTarget<VideoCamera>(
      self<VideoCamera>(), ui::ControlEvent::TouchUpInside,
      [](VideoCamera& s, ui::Control&) { s.sendVideoMessage(); });
}

void VideoCamera::sendVideoMessage() {
  if (chatController) chatController->sendVideoMsgData(filePath_, outputPath_);
  close();
}

void VideoCamera::cancelBthClick() {
  // Set first, so the delayed startRecording does nothing after a cancel.
  isFinished_ = true;
  if (preController) preController->setIsRecordingSuccess(false);
  unchainWriter();
  if (movieWriter_) movieWriter_->cancelRecording();
  deleteRecordingFolder();
  dropTimer();
  // close sets closed_, so a recordingFinished still pending returns without handing over the
  // deleted film.
  close();
}

bool VideoCamera::initCoverImage4Video(const std::string& outputPath) {
  auto asset = platform::MediaAsset::open(outputPath);
  // A file that cannot be opened gives no image, which fails the cover.
  auto image = asset ? asset->frameAt(0) : nullptr;
  if (!image) {
    QL_LOGE("no picture for the cover");
    return false;
  }
  return FileUtil::saveImage(*image, coverPathOf(outputPath), 1.0).has_value();
}

void VideoCamera::unchainWriter() {
  if (filter_ && movieWriter_) filter_->removeTarget(movieWriter_);
  if (videoCamera_) videoCamera_->setAudioEncodingTarget(nullptr);
}

void VideoCamera::dropTimer() {
  if (countdownTimer_) countdownTimer_->invalidate();
  countdownTimer_.reset();
}

// Only the folder this screen made, through the confined deletion.
void VideoCamera::deleteRecordingFolder() {
  // Empty when prepareFiles failed, and then nothing is deleted.
  if (dir_.empty()) return;
  FileUtil::Confinement rules;
  rules.entry = FileUtil::Entry::Folder;
  FileUtil::deleteConfinedPath(FileUtil::documents(), dir_, rules);
}

void VideoCamera::registerNotification() {
  // Dropping the old token first leaves a single observer after repeated calls.
  finishObserver_.reset();
  std::weak_ptr<VideoCamera> weak = self<VideoCamera>();
  finishObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
      kFinishRecordVideoNotification, [weak](const platform::Notification&) {
        if (auto s = weak.lock()) s->finishRecord();
      });
}

void VideoCamera::unRegisterNotification() { finishObserver_.reset(); }

void VideoCamera::close() {
  // Stopping the camera and dismissing happen once, however many paths reach close.
  if (closed_) return;
  closed_ = true;
  unRegisterNotification();
  if (videoCamera_) videoCamera_->stopCameraCapture();
  dismiss(true);
}

}  // namespace ql
