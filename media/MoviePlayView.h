#pragma once
// The chat's video bubble: a still picture with a replay button; a tap plays the video full
// screen on top of the key window (from the local file, or from its address), and a tap on the
// full-screen view or the end of the video brings the bubble back. Every view that has played is
// kept by the registry RNMoviePlayViewMng, with which the chat screen stops them all.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Indicators.h"

namespace ql {

namespace platform {
class VideoPlayer;
class PlayerLayer;
}  // namespace platform

class MoviePlayView : public ui::View {
 public:
  static constexpr const char* kStopPlayNotification = "stopPlay";
  static constexpr const char* kHideKeyboardNotification = "hideKobard";
  static constexpr const char* kEnterBackgroundNotification =
      "ClazzVedioEnterBackgroundNotification";

  // Sets the audio session to playback, makes the sequence and the hidden replay button.
  static std::shared_ptr<MoviePlayView> make(ui::Rect frame);
  explicit MoviePlayView(ui::Rect frame);  // use make()
  ~MoviePlayView() override;

  // A local absolute path or an "http://" / "https://" address.
  void setMoviePath(const std::string& path) { moviePath_ = path; }
  const std::optional<std::string>& moviePath() const { return moviePath_; }
  void setBgImage(ui::ImagePtr image);
  ui::ImagePtr bgImage() const { return bgImage_; }
  std::shared_ptr<ui::ImageView> bgview() const { return bgview_; }
  // Shows the replay button.
  void show();
  // Told isFullScreen as it stands when full screen begins (NO) and when it ends (YES).
  void setSelectionBlock(std::function<void(bool)> block) { selectionBlock_ = std::move(block); }
  const std::function<void(bool)>& selectionBlock() const { return selectionBlock_; }

  void playBtnClick();
  void beginFullScrean();
  void quitFullScrean();
  void playMovie();
  void initPlayer();
  void removePlayer();
  // Ends playback; the replay button shown for true, hidden for false.
  void destory(bool show);
  const std::string& getSequence() const { return sequence_; }
  bool isPlaying() const { return isPlaying_; }
  bool isFullScreen() const { return isFullScreen_; }
  void hideStatusBar(bool hidden);

  // Fetches a remote video into "<Documents>/upload/<md5 of the address>.<mp4|mov>" and tells the
  // completion its path (at once when it is there already).
  void downLoadMovie(std::function<void(const std::string& path)> completion);
  static std::string cachePathFor(const std::string& url);

  // Views.
  std::shared_ptr<ui::View> contentView;
  std::shared_ptr<ui::Button> playBtn;
  std::shared_ptr<ui::ActivityIndicator> indicatorView;
  std::shared_ptr<ui::View> fullScreanView;
  std::shared_ptr<ui::View> fullScreanCoverView;
  std::shared_ptr<ui::View> currentLayerView;
  std::shared_ptr<platform::PlayerLayer> playerLayer;
  std::shared_ptr<platform::VideoPlayer> player;

  std::string className() const override { return "MoviePlayView"; }

 private:
  void setUp();
  void playbackFinished();
  std::string sequence_;
  std::optional<std::string> moviePath_;
  ui::ImagePtr bgImage_;
  std::shared_ptr<ui::ImageView> bgview_;
  std::function<void(bool)> selectionBlock_;
  bool isFullScreen_ = false;
  bool isPlaying_ = false;
  platform::ObserverToken endObserver_, backgroundObserver_;
};

}  // namespace ql
