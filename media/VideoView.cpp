/*
 * Builds a video preview: make() creates the cell only when both paths are non-empty, then dresses
 * the thumbnail from a URL or a confined local file. A tap on the cell creates the player on first
 * use and plays at once when it is ready. Otherwise it shows a spinner over the view, which the
 * cell's ready callback removes.
 */
#include "media/VideoView.h"

#include "foundation/FileUtil.h"
#include "foundation/TavuAppUtils.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/Indicators.h"

namespace ql {

std::shared_ptr<VideoView> VideoView::make(ui::Rect frame, const std::optional<std::string>& video,
                                           const std::optional<std::string>& thumbnail) {
  auto view = std::make_shared<VideoView>(frame);
  // Both a video and a thumbnail are required; either missing or empty leaves the view without a
  // cell.
  if (video && !video->empty() && thumbnail && !thumbnail->empty())
    view->initVideoView(*video, *thumbnail);
  return view;
}

void VideoView::initVideoView(const std::string& video, const std::string& thumbnail) {
  // The cell covers the view (the view's frame, in its own coordinates).
  cell_ = std::make_shared<platform::GalleryPreviewCell>(bounds());
  auto item = platform::GalleryItem::video(video);
  makeOverViewDetailCell(cell_, item, video, thumbnail);
  cell_->videoURL = video;
  addSubview(cell_);
  cell_->setUserInteractionEnabled(true);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget<VideoView>(self<VideoView>(),
                            [](VideoView& v, ui::GestureRecognizer& g) { v.videoTap(g); });
  cell_->addGestureRecognizer(tap);
}

void VideoView::makeOverViewDetailCell(const std::shared_ptr<platform::GalleryPreviewCell>& cell,
                                       const platform::GalleryItem& item,
                                       const std::string& videoPath, const std::string& thumbnail) {
  auto& thumb = *cell->imageView;
  thumb.setContentMode(ui::ContentMode::AspectFill);
  auto& shadow = thumb.layer().shadow;
  shadow.color = ui::Color::black();
  shadow.offset = {0, 0};
  shadow.radius = 1.0;
  shadow.opacity = 0.5;
  shadow.path = thumb.bounds();
  thumb.setCornerRadius(2.0);
  if (TavuAppUtils::hasHttpPrefix(thumbnail)) {
    thumb.setImageURL(thumbnail);
  } else {
    // A stored path names a file below the documents folder and must stay there.
    std::string relative =
        thumbnail.substr(std::min(thumbnail.find_first_not_of('/'), thumbnail.size()));
    // A path leaving the documents folder, such as "../outside.jpg", resolves to nothing, so the
    // thumbnail stays without an image.
    auto path = FileUtil::resolveConfinedPath(FileUtil::documents(), relative);
    auto bytes = path ? platform::readFile(*path) : std::nullopt;
    auto decoded = bytes ? ui::Image::decode(*bytes) : ui::ImageResult{};
    thumb.setImage(decoded.image);
  }
  cell->item = item;
  cell->videoURL = videoPath;
}

void VideoView::videoTap(ui::GestureRecognizer&) {
  auto& c = *cell_;
  // The player is created on the first tap, from the URL the cell was dressed with.
  if (!c.moviePlayer) c.addMoviePlayer(c.videoURL);
  // A tap while playing changes nothing, not even the player.
  if (c.isPlayingVideo) return;
  c.bringMoviePlayerToFront();
  c.isPlayingVideo = true;
  if (c.moviePlayer->status() == platform::VideoPlayer::Status::ReadyToPlay) {
    c.moviePlayer->play();
    return;
  }
  // The spinner covers the whole view and carries kSpinnerTag, so it can be found later.
  auto spinner = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicator::Style::White);
  spinner->setFrame(bounds());
  spinner->setTag(kSpinnerTag);
  addSubview(spinner);
  spinner->startAnimating();
  c.shouldPlayVideoWhenReady = true;
  // The callback holds the spinner only weakly, so the cell does not keep it alive, and it does
  // nothing once the spinner is gone.
  std::weak_ptr<ui::ActivityIndicator> weakSpinner = spinner;
  c.didStartWhenReady = [weakSpinner] {
    if (auto s = weakSpinner.lock()) {
      s->stopAnimating();
      s->removeFromSuperview();
    }
  };
}

}  // namespace ql
