#pragma once
// The short-video camera: a full-screen screen that records one video of at most 10 seconds with
// the back camera and sound, showing the live picture and a countdown, into
// "<userId>/upload/<random>/<random>.mp4" under the documents folder. The class album gets a
// success flag and the pair "<cover>,<video>" (the cover is a JPEG of the first frame); the chat
// gets the video's paths when the user taps "发送". Exactly one receiver is set by the opener.
//
// The hand-over waits for the writer: a film that could not be written is never handed over
// (the album hears NO, the chat user sees a toast) and its folder is removed. The 10-second stop
// holds the screen until it runs, even after the screen has closed.
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "media/VideoCameraReceivers.h"
#include "platform/loop/MainLoop.h"
#include "platform/notify/NotificationCenter.h"

namespace ql {

namespace platform {
class CameraSource;
class CropFilter;
class MovieWriter;
class CameraPreviewView;
}  // namespace platform
namespace ui {
class Button;
class Label;
}  // namespace ui

class VideoCameraLayout;

class VideoCamera : public BaseViewController {
 public:
  static constexpr const char* kFinishRecordVideoNotification = "finishRecordVideo";
  static constexpr double kRecordSeconds = 10.0;
  static constexpr double kStartDelaySeconds = 0.5;

  // The openers' one sequence: create, frame = the screen's bounds, the receiver set, wrapped in
  // a navigation stack with a hidden bar, presented modally (animated) over `opener`.
  static std::shared_ptr<VideoCamera> presentFrom(const ui::ViewController::Ptr& opener,
                                                  std::shared_ptr<VideoAlbumReceiver> album);
  static std::shared_ptr<VideoCamera> presentFrom(const ui::ViewController::Ptr& opener,
                                                  std::shared_ptr<VideoChatReceiver> chat);

  VideoCamera();
  ~VideoCamera() override;

  // Receivers, held strongly: the 10-second stop still talks to the album after the screen closed.
  std::shared_ptr<VideoAlbumReceiver> preController;
  std::shared_ptr<VideoChatReceiver> chatController;

  void loadView() override;
  void viewDidLoad() override;
  std::string screenName() const override { return "VideoCamera"; }

  // Actions.
  void cancelBthClick();
  void finishRecord();
  void sendVideoMessage();
  void countdown();
  // Writes the cover beside the film (".mp4" becomes ".jpg"): the first frame, rotation applied,
  // full size, JPEG quality 1.0. False when there is no frame or nothing was written.
  bool initCoverImage4Video(const std::string& outputPath);

  // What the screen keeps.
  std::shared_ptr<platform::CameraSource> videoCamera() const { return videoCamera_; }
  std::shared_ptr<platform::CropFilter> filter() const { return filter_; }
  std::shared_ptr<platform::MovieWriter> movieWriter() const { return movieWriter_; }
  std::shared_ptr<platform::CameraPreviewView> previewView() const { return preview_; }
  const std::string& dir() const { return dir_; }
  const std::string& filePath() const { return filePath_; }
  const std::string& outputPath() const { return outputPath_; }
  platform::TimerPtr countdownTimer() const { return countdownTimer_; }
  int seconds() const { return seconds_; }
  bool isFinished() const { return isFinished_; }
  bool isClosed() const { return closed_; }
  ui::View::Ptr operatorView() const;
  std::shared_ptr<ui::Button> okBth() const;
  std::shared_ptr<ui::Label> timeLabel() const;
  const VideoCameraLayout* layout() const { return layout_.get(); }

 private:
  bool prepareFiles();
  void startRecording();
  void recordingFinished(bool success);
  void unchainWriter();
  void dropTimer();
  void deleteRecordingFolder();
  void registerNotification();
  void unRegisterNotification();
  void close();

  std::shared_ptr<platform::CameraSource> videoCamera_;
  std::shared_ptr<platform::CropFilter> filter_;
  std::shared_ptr<platform::MovieWriter> movieWriter_;
  std::shared_ptr<platform::CameraPreviewView> preview_;
  std::shared_ptr<VideoCameraLayout> layout_;
  std::string dir_, filePath_, outputPath_;
  platform::TimerPtr countdownTimer_;
  platform::ObserverToken finishObserver_;
  int seconds_ = 10;
  bool isFinished_ = false;
  bool closed_ = false;
  bool stopScheduled_ = false;
  bool finishRequested_ = false;  // the writer was told to finish: never twice
};

}  // namespace ql
