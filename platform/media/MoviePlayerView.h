#pragma once
// The full-screen movie player: a view that presents one address with the platform's full-screen
// controls over a clear background, playing it through `VideoPlayer` once the film is ready.
#include <memory>
#include <string>

#include "platform/media/VideoPlayer.h"
#include "platform/ui/View.h"

namespace ql::platform {

class MoviePlayerView : public ui::View {
 public:
  enum class ControlStyle { None, Embedded, Fullscreen };
  explicit MoviePlayerView(ui::Rect frame) : ui::View(frame) {}

  // Starts loading the address and plays it when it is ready.
  void present(const std::string& contentURL);
  const std::string& contentURL() const { return url_; }
  ControlStyle controlStyle = ControlStyle::Fullscreen;
  const VideoPlayer::Ptr& player() const { return player_; }

  std::string className() const override { return "MoviePlayerView"; }

 private:
  std::string url_;
  VideoPlayer::Ptr player_;
};

}  // namespace ql::platform
