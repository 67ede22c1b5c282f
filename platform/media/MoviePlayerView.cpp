/*
 * Plays the address in a new player once it reports ReadyToPlay.
 */
#include "platform/media/MoviePlayerView.h"

namespace ql::platform {

void MoviePlayerView::present(const std::string& contentURL) {
  url_ = contentURL;
  player_ = VideoPlayer::playerWithURL(contentURL);
  // Weak, so the player's own callback does not keep it alive.
  std::weak_ptr<VideoPlayer> weak = player_;
  player_->onStatus = [weak](VideoPlayer::Status status) {
    if (auto p = weak.lock(); p && status == VideoPlayer::Status::ReadyToPlay) p->play();
  };
}

}  // namespace ql::platform
