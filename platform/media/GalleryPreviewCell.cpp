/*
 * Builds a gallery cell whose thumbnail image view covers its bounds. addMoviePlayer adds a player
 * and its picture layer just above that thumbnail. It also wires two callbacks: one starts
 * playback once the player is ready, if the cell asked for that, and one stops playback when a
 * finished notice arrives. Both callbacks hold the cell only weakly.
 */
#include "platform/media/GalleryPreviewCell.h"

#include "platform/media/MoviePlayer.h"

namespace ql::platform {

GalleryPreviewCell::GalleryPreviewCell(ui::Rect frame)
    : ui::View(frame), imageView(std::make_shared<ui::ImageView>(bounds())) {
  // Added first, so the thumbnail sits at subview index 0.
  addSubview(imageView);
}

void GalleryPreviewCell::addMoviePlayer(const std::string& url) {
  moviePlayer = VideoPlayer::playerWithURL(url);
  playerView = std::make_shared<PlayerLayer>(moviePlayer);
  playerView->setFrame(bounds());
  playerView->videoGravity = PlayerLayer::kVideoGravityResize;
  // Index 1 places the player just above the thumbnail and below any subviews added after it.
  insertSubview(playerView, 1);
  // Weak captures keep the player and the notification centre from holding the cell alive.
  std::weak_ptr<GalleryPreviewCell> weak = self<GalleryPreviewCell>();
  moviePlayer->onStatus = [weak](VideoPlayer::Status status) {
    auto self = weak.lock();
    // The cell starts playback only on ReadyToPlay while the flag is set.
    if (!self || !self->shouldPlayVideoWhenReady || status != VideoPlayer::Status::ReadyToPlay)
      return;
    // Clearing the flag before play() means a later ReadyToPlay status does not start playback
    // again.
    self->shouldPlayVideoWhenReady = false;
    self->moviePlayer->play();
    if (self->didStartWhenReady) self->didStartWhenReady();
  };
  // The observer is registered without a sender filter, so a finished notice from any player stops
  // this cell.
  finishedObserver_ = NotificationCenter::defaultCenter().addObserver(
      kMoviePlayerPlaybackDidFinishNotification, [weak](const Notification&) {
        if (auto self = weak.lock()) self->stopPlaying();
      });
}

void GalleryPreviewCell::stopPlaying() {
  if (moviePlayer) moviePlayer->pause();
  isPlayingVideo = false;
  // Clearing the request as well keeps a late ReadyToPlay from restarting playback after a stop.
  shouldPlayVideoWhenReady = false;
}

void GalleryPreviewCell::bringMoviePlayerToFront() {
  if (playerView) bringSubviewToFront(playerView);
}

}  // namespace ql::platform
