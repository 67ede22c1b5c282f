/*
 * Runs the video bubble's life cycle. setUp builds a clipped content view holding a hidden replay
 * button. A replay tap posts the stop and hide-keyboard notices and enters full screen, which
 * builds, once, a black view on the key window and starts a player in its 4:3 cover band. The
 * player's end, a tap on the full-screen view, or the background notice each lead to
 * quitFullScrean, which drops the player and layer and hides the full-screen view.
 * currentLayerView decides where initPlayer mounts the layer. downLoadMovie separately fetches a
 * remote video into a hashed cache file.
 */
#include "media/MoviePlayView.h"

#include <filesystem>

#include "foundation/FileUtil.h"
#include "foundation/HttpRequest.h"
#include "foundation/SecurityUtils.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "media/RNMoviePlayViewMng.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"
#include "platform/media/AudioSession.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Window.h"

namespace ql {

namespace {
namespace fs = std::filesystem;
// Cuts at the first '?' or '#', so "a.mov?token=t1" gives "a.mov". With neither present, npos
// keeps the whole string.
std::string withoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }
}  // namespace

// Construction and setUp are split so that setUp runs on an object already held by a shared_ptr,
// which it hands out through self<MoviePlayView>().
std::shared_ptr<MoviePlayView> MoviePlayView::make(ui::Rect frame) {
  auto view = std::make_shared<MoviePlayView>(frame);
  view->setUp();
  return view;
}

MoviePlayView::MoviePlayView(ui::Rect frame) : ui::View(frame) {}

MoviePlayView::~MoviePlayView() = default;

void MoviePlayView::setUp() {
  platform::AudioSession::shared().setCategory(platform::AudioCategory::Playback);
  // This identifier is what quitFullScrean passes to the registry's destoryPlayer.
  sequence_ = TavuAppUtils::getUUID();
  setBackgroundColor(ui::Color::black());
  contentView = std::make_shared<ui::View>(bounds());
  contentView->setClipsToBounds(true);
  addSubview(contentView);
  playBtn = ui::Button::make({0, 0, 45, 45});
  playBtn->setBackgroundImageNamed("icon_replay", ui::ControlState::Normal);
  playBtn->setBackgroundImageNamed("icon_replay", ui::ControlState::Selected);
  playBtn->setCenter(contentView->bounds().center());
  playBtn->setHidden(true);
  playBtn->addTarget<MoviePlayView>(self<MoviePlayView>(), ui::ControlEvent::TouchUpInside,
                                    [](MoviePlayView& v, ui::Control&) { v.playBtnClick(); });
  contentView->addSubview(playBtn);
}

// The still view is created once and inserted at index 0, so it stays beneath the replay button
// and any player layer added later.
void MoviePlayView::setBgImage(ui::ImagePtr image) {
  bgImage_ = image;
  if (!bgview_) {
    bgview_ = std::make_shared<ui::ImageView>(bounds());
    contentView->insertSubview(bgview_, 0);
  }
  bgview_->setImage(std::move(image));
}

void MoviePlayView::show() { playBtn->setHidden(false); }

void MoviePlayView::hideStatusBar(bool hidden) { ui::StatusBar::shared().setHidden(hidden); }

void MoviePlayView::playBtnClick() {
  platform::postNotification(kStopPlayNotification);
  platform::postNotification(kHideKeyboardNotification);
  beginFullScrean();
}

// Weak captures keep the observer and tap from owning the view. selectionBlock_ is called before
// isFullScreen_ is set, so it receives false here. isPlaying_ is cleared so that playMovie does
// not return early.
void MoviePlayView::beginFullScrean() {
  std::weak_ptr<MoviePlayView> weak = self<MoviePlayView>();
  backgroundObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
      kEnterBackgroundNotification, [weak](const platform::Notification&) {
        if (auto v = weak.lock()) v->quitFullScrean();
      });
  platform::AudioSession::shared().setActive(true);
  if (selectionBlock_) selectionBlock_(isFullScreen_);
  isPlaying_ = false;
  if (!fullScreanView) {
    const ui::Rect screen = ui::Screen::bounds();
    const double w = screen.width(), h = screen.height();
    fullScreanView = std::make_shared<ui::View>(ui::Rect{0, 0, w, h});
    fullScreanView->setBackgroundColor(ui::Color::black());
    fullScreanView->setUserInteractionEnabled(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction([weak](ui::GestureRecognizer&) {
      if (auto v = weak.lock()) v->quitFullScrean();
    });
    fullScreanView->addGestureRecognizer(tap);
    // A 4:3 band centred vertically. On a 375x667 screen it is 281.25 tall at y = 192.875.
    fullScreanCoverView = std::make_shared<ui::View>(ui::Rect{0, (h - 0.75 * w) / 2, w, 0.75 * w});
    fullScreanView->addSubview(fullScreanCoverView);
    indicatorView = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicator::Style::Gray);
    indicatorView->setFrame({0, 0, 50, 50});
    indicatorView->setCenter(fullScreanView->bounds().center());
    fullScreanView->addSubview(indicatorView);
  }
  // After quitting, the view stays on the window, hidden, so it is added only once.
  if (!fullScreanView->superview())
    if (auto window = ui::Window::keyWindow()) window->addSubview(fullScreanView);
  // Set before playMovie so that initPlayer mounts the layer in the cover band, not the bubble.
  currentLayerView = fullScreanCoverView;
  fullScreanView->setHidden(false);
  isFullScreen_ = true;
  hideStatusBar(true);
  playMovie();
}

// Any previous player is dropped before a new one is made. With no path there is no player, yet
// isPlaying_ still becomes true and full screen stays up until tapped.
void MoviePlayView::playMovie() {
  if (isPlaying_) return;
  playBtn->setHidden(true);
  removePlayer();
  initPlayer();
  RNMoviePlayViewMng::sharedInstance().addPlayer(self<MoviePlayView>());
  isPlaying_ = true;
  if (player) player->play();
}

void MoviePlayView::initPlayer() {
  if (!moviePath_) {
    QL_LOGE("_moviePath is nil!");
    return;
  }
  // A remote address streams through the player's own download; anything else is a file.
  player = platform::VideoPlayer::playerWithURL(*moviePath_);
  // The player is muted when playing inside the bubble.
  player->setVolume(isFullScreen_ ? 1.0 : 0.0);
  std::weak_ptr<MoviePlayView> weak = self<MoviePlayView>();
  // Only this view's own player ends its playback.
  endObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
      platform::kPlayerItemDidPlayToEndTimeNotification, [weak](const platform::Notification& n) {
        auto v = weak.lock();
        // A null result from any_cast (another type in object) and another view's player are both
        // ignored.
        auto* p = std::any_cast<platform::VideoPlayer::Ptr>(&n.object);
        if (v && p && *p == v->player) v->playbackFinished();
      });
  playerLayer = std::make_shared<platform::PlayerLayer>(player);
  // Used when playMovie runs without beginFullScrean, for example when called directly.
  if (!currentLayerView) currentLayerView = contentView;
  playerLayer->setFrame(currentLayerView->bounds());
  playerLayer->videoGravity = platform::PlayerLayer::kVideoGravityResize;
  currentLayerView->addSubview(playerLayer);
}

// removePlayer runs again inside quitFullScrean; the second call finds nothing left to release.
void MoviePlayView::playbackFinished() {
  isPlaying_ = false;
  playBtn->setHidden(false);
  removePlayer();
  quitFullScrean();
}

void MoviePlayView::removePlayer() {
  isPlaying_ = false;
  if (player) {
    player->pause();
    // The end observer is dropped along with the player, so a stopped player never triggers
    // playbackFinished later.
    endObserver_.reset();
    player.reset();
  }
  if (playerLayer) {
    playerLayer->removeFromSuperview();
    playerLayer.reset();
  }
}

// selectionBlock_ still sees true here. The full-screen view is only hidden so that the next play
// can reuse it.
void MoviePlayView::quitFullScrean() {
  backgroundObserver_.reset();
  if (selectionBlock_) selectionBlock_(isFullScreen_);
  isPlaying_ = false;
  RNMoviePlayViewMng::sharedInstance().destoryPlayer(sequence_);
  removePlayer();
  isFullScreen_ = false;
  hideStatusBar(false);
  playBtn->setHidden(false);
  currentLayerView = contentView;
  if (fullScreanView) fullScreanView->setHidden(true);
}

void MoviePlayView::destory(bool show) {
  removePlayer();
  playBtn->setHidden(!show);
}

// The hash covers the whole address, query included. Only a path ending exactly in ".mov"
// (case-sensitive) keeps that extension; everything else, ".MOV" included, gets ".mp4".
std::string MoviePlayView::cachePathFor(const std::string& url) {
  // Nothing of the address becomes a path component.
  const std::string path = withoutQuery(url);
  const bool mov = path.size() >= 4 && path.compare(path.size() - 4, 4, ".mov") == 0;
  return FileUtil::getFullRootDir("upload/" + SecurityUtils::md5HexDigest(url) +
                                  (mov ? ".mov" : ".mp4"));
}

// A missing or local path shows a toast and the replay button with no request. An existing cache
// file answers synchronously.
void MoviePlayView::downLoadMovie(std::function<void(const std::string&)> completion) {
  auto self = this->self<MoviePlayView>();
  if (!moviePath_ || !platform::VideoPlayer::isRemote(*moviePath_)) {
    Toast::makeText(self, "视频文件不存在");
    playBtn->setHidden(false);
    return;
  }
  const std::string url = *moviePath_;
  const std::string cache = cachePathFor(url);
  std::error_code ec;
  if (fs::is_regular_file(cache, ec)) {
    if (completion) completion(cache);
    return;
  }
  FileUtil::mkdirs("upload");
  playBtn->setHidden(true);
  // The indicator is created on first use. If full screen already made one, that one is reused
  // where it is.
  if (!indicatorView) {
    indicatorView = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicator::Style::Gray);
    indicatorView->setFrame({0, 0, 50, 50});
    indicatorView->setCenter(contentView->bounds().center());
    contentView->addSubview(indicatorView);
  }
  indicatorView->startAnimating();
  QL_LOGI("download film {}", platform::LogMask::url(url));
  std::weak_ptr<MoviePlayView> weak = self;
  HttpRequest::sharedHttpRequest().download(
      url, std::nullopt, cache,
      [weak, cache, completion, url](bool ok, const std::optional<Json>&) {
        // If the view is gone, the result is dropped. Success needs both the ok flag and a regular
        // file at the cache path.
        auto v = weak.lock();
        if (!v) return;
        v->indicatorView->stopAnimating();
        std::error_code ec;
        if (ok && fs::is_regular_file(cache, ec)) {
          if (completion) completion(cache);
          return;
        }
        QL_LOGE("film download failed: {}", platform::LogMask::url(url));
        Toast::makeText(v, "视频文件下载失败");
        v->playBtn->setHidden(false);
      });
}

}  // namespace ql
