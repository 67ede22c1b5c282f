/*
 * Plays media by the main loop's clock. load() turns the address into a local file: a local path
 * is used as given, and a remote one is taken from the caches folder or downloaded there first.
 * opened() reads the duration and sets the status, and schedule() arms a one-shot timer for the
 * time left that posts the played-to-end notification. A play() before the media is open only sets
 * playing_, and opened() then acts on it.
 */
#include "platform/media/VideoPlayer.h"

#include <filesystem>

#include "platform/http/HttpTransport.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"
#include "platform/media/MediaAsset.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/ImageCache.h"

namespace ql::platform {

namespace {
namespace fs = std::filesystem;
// Cuts at the first '?' or '#', or keeps the whole string when it has neither: "v/a.mov?t=1#x"
// gives "v/a.mov".
std::string withoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }
}  // namespace

bool VideoPlayer::isRemote(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// The name comes from the whole address, query included, while the extension comes from the path
// only; any path not ending in lower-case ".mov" gets ".mp4".
std::string VideoPlayer::cachePathFor(const std::string& url) {
  const std::string path = withoutQuery(url);
  const bool mov = path.size() >= 4 && path.compare(path.size() - 4, 4, ".mov") == 0;
  return (Sandbox::current().caches() / "VideoPlayer" /
          (ImageCache::fileNameForKey(url) + (mov ? ".mov" : ".mp4")))
      .string();
}

VideoPlayer::Ptr VideoPlayer::playerWithURL(const std::string& url) {
  auto p = std::make_shared<VideoPlayer>(url);
  p->load();
  return p;
}

VideoPlayer::VideoPlayer(std::string url) : url_(std::move(url)) {}

VideoPlayer::~VideoPlayer() {
  if (endTimer_) endTimer_->invalidate();
}

void VideoPlayer::load() {
  if (!isRemote(url_)) {
    opened(url_);
    return;
  }
  const std::string cache = cachePathFor(url_);
  std::error_code ec;
  if (fs::is_regular_file(cache, ec)) {
    opened(cache);
    return;
  }
  fs::create_directories(fs::path(cache).parent_path(), ec);
  QL_LOGI("fetch film {}", LogMask::url(url_));
  HttpRequestData outgoing;
  outgoing.url = url_;
  outgoing.timeoutSeconds = 120;
  // The body lands under a ".part" name and is renamed only on success, so the cache check above
  // never sees a half-written file.
  outgoing.downloadTo = cache + ".part";
  std::weak_ptr<VideoPlayer> weak = weak_from_this();
  HttpTransport::shared().send(std::move(outgoing), [weak, cache](HttpResponse r) {
    std::error_code ec;
    // JSON and HTML bodies are refused even with status 200, so such a reply is neither cached nor
    // opened.
    const bool ok = r.transportOk() && r.status == 200 && r.mediaType() != "application/json" &&
                    r.mediaType() != "text/html";
    if (ok) fs::rename(cache + ".part", cache, ec);
    if (!ok || ec) fs::remove(cache + ".part", ec);
    auto self = weak.lock();
    if (!self) return;
    if (!ok) QL_LOGE("film not fetched: {}", LogMask::url(self->url_));
    self->opened(ok ? cache : std::string());
  });
}

void VideoPlayer::opened(const std::string& localPath) {
  // An empty path, from a failed download, goes straight to Failed; so does media whose timescale
  // is not positive.
  auto asset = localPath.empty() ? nullptr : MediaAsset::open(localPath);
  if (asset && asset->duration().timescale > 0) {
    duration_ = static_cast<double>(asset->duration().value) / asset->duration().timescale;
    status_ = Status::ReadyToPlay;
  } else {
    status_ = Status::Failed;
  }
  if (playing_) schedule();
  if (onStatus) onStatus(status_);
}

double VideoPlayer::currentTime() const {
  double t = position_;
  // While the end timer runs, the time since schedule() is added: position 2, 3 s elapsed and
  // duration 4 give 4 after the clamp.
  if (endTimer_) t += std::chrono::duration<double>(MainLoop::main().now() - since_).count();
  return std::min(t, duration_);
}

void VideoPlayer::play() {
  if (playing_) return;
  playing_ = true;
  schedule();
}

// Runs to the end of the media on the clock; unreadable media never ends.
void VideoPlayer::schedule() {
  if (status_ != Status::ReadyToPlay || endTimer_) return;
  if (position_ >= duration_) position_ = 0;
  since_ = MainLoop::main().now();
  std::weak_ptr<VideoPlayer> weak = weak_from_this();
  endTimer_ = MainLoop::main().schedule(duration_ - position_, false, [weak](Timer&) {
    auto self = weak.lock();
    if (!self) return;
    self->endTimer_.reset();
    self->position_ = self->duration_;
    self->playing_ = false;
    postNotification(kPlayerItemDidPlayToEndTimeNotification, self);
  });
}

void VideoPlayer::pause() {
  if (endTimer_) {
    // The position is taken before the timer goes, since currentTime() only counts elapsed time
    // while endTimer_ is set.
    position_ = currentTime();
    endTimer_->invalidate();
    endTimer_.reset();
  }
  playing_ = false;
}

void PlayerLayer::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  if (player) out.push_back("player=" + player->url().substr(0, player->url().find_first_of("?#")));
}

}  // namespace ql::platform
