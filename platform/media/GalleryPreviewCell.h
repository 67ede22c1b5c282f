#pragma once
// Stand-ins for the media-gallery package the video preview is built on: a gallery item made
// from an address text, and a preview cell with its thumbnail image view and in-cell playback
// (a movie player added for the cell's address, brought to the front, a playing flag and a flag
// asking to play once the player is ready). The platform's movie-playback-finished notice stops
// an in-cell video, whoever posts it.
#include <functional>
#include <memory>
#include <string>

#include "platform/media/VideoPlayer.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/ImageView.h"

namespace ql::platform {

struct GalleryItem {
  enum class Type { Image, Video };
  Type type = Type::Image;
  std::string url;
  static GalleryItem video(const std::string& urlText) { return {Type::Video, urlText}; }
};

class GalleryPreviewCell : public ui::View {
 public:
  explicit GalleryPreviewCell(ui::Rect frame);
  std::shared_ptr<ui::ImageView> imageView;  // the thumbnail, over the cell
  std::optional<GalleryItem> item;
  std::string videoURL;

  // A player for the address and its picture over the cell (under anything added later).
  void addMoviePlayer(const std::string& url);
  void bringMoviePlayerToFront();
  std::shared_ptr<VideoPlayer> moviePlayer;
  std::shared_ptr<PlayerLayer> playerView;
  bool isPlayingVideo = false;
  bool shouldPlayVideoWhenReady = false;
  // Told when the player starts after waiting for its media.
  std::function<void()> didStartWhenReady;

  std::string className() const override { return "GalleryPreviewCell"; }

 private:
  void stopPlaying();
  ObserverToken finishedObserver_;
};

}  // namespace ql::platform
