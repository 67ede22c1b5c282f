#pragma once
// The platform's video player, on the loop's clock: made for a file or an http(s) address, it
// plays for the media's duration and then posts the played-to-end notice with itself as the
// object. Media it cannot read never ends. Remote media come through the HTTP transport (TLS
// verification on) into the caches folder first; libav never opens an address.
// PlayerLayer is the view that shows a player's picture.
#include <functional>
#include <memory>
#include <string>

#include "platform/loop/MainLoop.h"
#include "platform/ui/View.h"

namespace ql::platform {

// Posted when a player has played its media to the end (object: the VideoPlayer::Ptr).
inline constexpr const char* kPlayerItemDidPlayToEndTimeNotification =
    "AVPlayerItemDidPlayToEndTimeNotification";

class VideoPlayer : public std::enable_shared_from_this<VideoPlayer> {
 public:
  using Ptr = std::shared_ptr<VideoPlayer>;
  enum class Status { Unknown, ReadyToPlay, Failed };

  // A path, a "file://" URL, or an "http://" / "https://" address.
  static Ptr playerWithURL(const std::string& url);
  ~VideoPlayer();

  double volume() const { return volume_; }
  void setVolume(double v) { volume_ = v; }
  void play();
  void pause();
  bool isPlaying() const { return playing_; }
  Status status() const { return status_; }
  // Seconds of the media (0 until it is ready) and played so far.
  double duration() const { return duration_; }
  double currentTime() const;
  const std::string& url() const { return url_; }
  // Told once when the media is ready (or failed), on the main loop.
  std::function<void(Status)> onStatus;

  // Where a remote address is kept: the caches folder, named by a digest of the address.
  static std::string cachePathFor(const std::string& url);
  static bool isRemote(const std::string& url);

  explicit VideoPlayer(std::string url);  // use playerWithURL()

 private:
  void load();
  void opened(const std::string& localPath);
  void schedule();
  std::string url_;
  Status status_ = Status::Unknown;
  double volume_ = 1.0;
  double duration_ = 0;
  double position_ = 0;
  bool playing_ = false;
  TimePoint since_{};
  TimerPtr endTimer_;
};

class PlayerLayer : public ui::View {
 public:
  static constexpr const char* kVideoGravityResize = "AVLayerVideoGravityResize";
  explicit PlayerLayer(std::shared_ptr<VideoPlayer> player) : player(std::move(player)) {}
  std::shared_ptr<VideoPlayer> player;
  std::string videoGravity = "AVLayerVideoGravityResizeAspect";
  std::string className() const override { return "PlayerLayer"; }
  void describeProperties(std::vector<std::string>& out) const override;
};

}  // namespace ql::platform
