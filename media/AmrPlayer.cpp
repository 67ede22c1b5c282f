/*
 * Plays voice clips. startPlay stops or toggles any clip that is playing and keeps local paths
 * inside the documents folder. resolve turns a server URL into a cached local file, downloading it
 * with a size bound and showing a spinner on the tied button. playResolved then decodes an AMR
 * clip into a WAV twin and starts the platform player. finishPlayback is the single exit: it
 * deactivates the audio session, stops the spinner and tells the delegate. Asynchronous answers
 * hold only weak pointers, so a destroyed player or button drops them.
 */
#include "media/AmrPlayer.h"

#include <cmath>
#include <filesystem>

#include "foundation/FileUtil.h"
#include "foundation/HttpRequest.h"
#include "foundation/SecurityUtils.h"
#include "foundation/ToastHook.h"
#include "media/MediaAccount.h"
#include "media/VoiceConverter.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"
#include "platform/media/AudioSession.h"

namespace ql {

namespace {
namespace fs = std::filesystem;

// Case-sensitive, so "a.AMR" does not end with ".amr".
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string withoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

// An AMR clip plays through the WAV decoded beside it.
std::string playPathOf(const std::string& amrPath) {
  // Assumes a four-character extension, which holds because both callers pass only paths ending in
  // ".amr". For example, "acc1/chat/a/a.amr" gives "acc1/chat/a/a.wav".
  return amrPath.substr(0, amrPath.size() - 4) + ".wav";
}

// Errors are reported through `ec` instead of thrown and count as missing. A directory also counts
// as missing.
bool fileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}
}  // namespace

AmrPlayer::~AmrPlayer() {
  if (audioPlayer_) audioPlayer_->stop();
}

bool AmrPlayer::isRemote(const std::string& path) {
  return path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0;
}

std::string AmrPlayer::cachePathFor(const std::string& url) {
  auto account = MediaAccount::accountId();
  if (!account) return {};
  auto folder = FileUtil::getCacheDir(*account, "files");
  if (!folder) return {};
  // Nothing of the URL becomes a path component.
  std::string path = withoutQuery(url);
  std::string ext = endsWith(path, ".wav") ? "wav" : "amr";
  // The digest covers the full URL, query included. Two URLs that differ only in their query
  // therefore get separate cache files.
  return FileUtil::getFullRootDir(*folder + "/" + SecurityUtils::md5HexDigest(url) + "." + ext);
}

std::shared_ptr<ui::ActivityIndicator> AmrPlayer::getIndicatorView() const {
  auto b = playButton_.lock();
  return b ? std::dynamic_pointer_cast<ui::ActivityIndicator>(b->viewWithTag(kIndicatorTag))
           : nullptr;
}

void AmrPlayer::stopSpinner() {
  if (auto spinner = getIndicatorView()) spinner->stopAnimating();
}

void AmrPlayer::startPlay(const std::shared_ptr<ui::Button>& button, const std::string& filePath,
                          Completion completion) {
  // Stopping notifies the delegate. When the same button is tapped again, the call ends here
  // without calling the completion. A null button never counts as the same, so two starts without
  // a button both play.
  if (playing_) {
    stopPlay();
    if (auto previous = playButton_.lock(); previous && previous == button) return;
  }
  playButton_ = button;
  if (isRemote(filePath)) {
    amrFilePath_ = filePath;
  } else {
    // Stored paths came from outside: they must stay inside the documents folder.
    auto confined = FileUtil::resolveConfinedPath(FileUtil::documents(), filePath);
    // On rejection the given path is kept, so the delegate hears that path. The empty path passed
    // to playResolved takes the missing-file branch.
    amrFilePath_ = confined ? confined->string() : filePath;
    if (!confined) {
      playResolved({}, completion);
      return;
    }
  }
  std::weak_ptr<AmrPlayer> weak = weak_from_this();
  resolve(
      amrFilePath_, button,
      [weak, completion](const std::string& local) {
        if (auto self = weak.lock()) self->playResolved(local, completion);
      },
      [weak, completion] {
        // A failed download ends the playback like a missing file, so callers do not wait.
        if (auto self = weak.lock()) self->finishPlayback(false);
        // The completion runs even when the player no longer exists. Only the delegate notice
        // depends on the player.
        if (completion) completion(false);
      });
}

void AmrPlayer::playResolved(const std::string& localPath, const Completion& completion) {
  // An empty result keeps amrFilePath_ as the given path or URL for the delegate. fileExists("")
  // is false, so the missing-file toast follows.
  if (!localPath.empty()) amrFilePath_ = localPath;
  if (!fileExists(localPath)) {
    ToastHook::show("音频文件不存在", ToastHook::kDurationShort);
    finishPlayback(false);
    if (completion) completion(false);
    return;
  }
  playFilePath_ = localPath;
  // An existing twin is reused without decoding again, so a stale WAV plays as it is. The
  // decoder's result is not checked here.
  if (endsWith(localPath, ".amr")) {
    playFilePath_ = playPathOf(localPath);
    if (!fileExists(playFilePath_)) VoiceConverter::amrToWav(localPath, playFilePath_);
  }
  audioPlayer_ = platform::AudioPlayer::create(playFilePath_);
  bool started = false;
  if (audioPlayer_) {
    audioPlayer_->setDelegate(weak_from_this());
    audioPlayer_->setMeteringEnabled(true);
    audioPlayer_->prepareToPlay();
    auto& session = platform::AudioSession::shared();
    session.setCategory(platform::AudioCategory::Playback);
    session.setActive(true);
    // When the player cannot be created, playing_ stays false and the completion gets false. No
    // toast or delegate call follows.
    started = audioPlayer_->play();
  } else {
    QL_LOGE("cannot play {}", playFilePath_);
  }
  playing_ = started;
  if (completion) completion(playing_);
}

void AmrPlayer::getAmrFilePath(const std::string& path, const std::shared_ptr<ui::Button>& button,
                               std::function<void(const std::string&)> complete) {
  // Local paths come back unchanged and unconfined here, because confinement happens only in
  // startPlay.
  resolve(path, button, std::move(complete), [] {});
}

void AmrPlayer::resolve(const std::string& path, const std::shared_ptr<ui::Button>& button,
                        std::function<void(const std::string&)> complete,
                        std::function<void()> failed) {
  if (!isRemote(path)) {
    complete(path);
    return;
  }
  std::string cache = cachePathFor(path);
  // No usable account gives an empty answer, which playResolved reports as a missing file.
  if (cache.empty()) {
    complete({});
    return;
  }
  // A cache hit skips the download and its size bound.
  if (fileExists(cache)) {
    complete(cache);
    return;
  }
  QL_LOGI("download voice {}", platform::LogMask::url(path));
  if (button) {
    auto spinner =
        std::dynamic_pointer_cast<ui::ActivityIndicator>(button->viewWithTag(kIndicatorTag));
    // The spinner is created only once per button and found again by kIndicatorTag, so repeated
    // downloads reuse the same view.
    if (!spinner) {
      spinner = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicator::Style::Gray);
      spinner->setFrame({10, 1.5, 27, 27});
      spinner->setBackgroundColor(ui::Color::white());
      spinner->setTag(kIndicatorTag);
      button->addSubview(spinner);
    }
    spinner->startAnimating();
  }
  // The download callback must not keep the button alive.
  std::weak_ptr<ui::Button> weakButton = button;
  // A clip from a server is bounded like the decoder bounds it: no longer than the longest clip.
  const bool wav = endsWith(cache, ".wav");
  // The WAV bound is the header plus the longest clip's samples at two bytes each. The AMR bound
  // is taken from the decoder.
  const auto maxBytes =
      wav ? VoiceConverter::kWavHeaderSize +
                VoiceConverter::maxClipFrames() * VoiceConverter::kSamplesPerFrame * 2
          : VoiceConverter::maxClipBytes();
  HttpRequest::sharedHttpRequest().download(
      path, std::nullopt, cache, static_cast<int64_t>(maxBytes),
      [weakButton, cache, wav, complete, failed, path](bool ok, const std::optional<Json>&) {
        if (auto b = weakButton.lock())
          if (auto s =
                  std::dynamic_pointer_cast<ui::ActivityIndicator>(b->viewWithTag(kIndicatorTag)))
            s->stopAnimating();
        // An AMR clip is decoded at once, so one that is too long (or no clip at all) fails
        // as a download and leaves no file behind.
        if (ok && fileExists(cache) &&
            (wav || VoiceConverter::amrToWav(cache, playPathOf(cache)) == 1)) {
          complete(cache);
          return;
        }
        std::error_code ec;
        // The rejected or partial file is removed, so the next attempt downloads again rather than
        // finding it in the cache.
        fs::remove(cache, ec);
        QL_LOGE("voice download failed: {}", platform::LogMask::url(path));
        ToastHook::show("音频文件下载失败", ToastHook::kDurationShort);
        failed();
      });
}

void AmrPlayer::stopPlay() {
  // Does nothing when not playing, so a second stop sends no second delegate call.
  if (!playing_) return;
  if (audioPlayer_) audioPlayer_->stop();
  finishPlayback(true);
}

void AmrPlayer::audioPlayerDidFinishPlaying(platform::AudioPlayer&, bool successfully) {
  finishPlayback(successfully);
}

// The success flag is ignored. The delegate always gets amrFilePath_, which is the absolute local
// clip once resolved and otherwise the given path or URL.
void AmrPlayer::finishPlayback(bool) {
  platform::AudioSession::shared().setActive(false);
  stopSpinner();
  if (auto d = delegate_.lock()) d->amrPlayerPlayFinish(amrFilePath_);
  playing_ = false;
}

float AmrPlayer::getAudioPower() const {
  // -160 is the floor reported when there is no player.
  return audioPlayer_ ? audioPlayer_->averagePowerForChannel(0) : -160.0f;
}

int AmrPlayer::getDuration(const std::string& path) {
  auto player = platform::AudioPlayer::create(path);
  // std::round takes halves away from zero, so 2.5 s reports 3.
  return player ? static_cast<int>(std::round(player->duration())) : 0;
}

}  // namespace ql
