#pragma once
// Plays one voice clip at a time: a file under the documents folder (by relative path) or a clip
// on a server ("http://" or "https://"), downloaded once into the account's "files" cache. An AMR
// clip plays through a WAV decoded once beside it. A play button may be tied to the clip: a second
// tap stops it, and a spinner sits on it while the clip downloads. The delegate hears when a
// playback ends, is stopped, or cannot start.
#include <functional>
#include <memory>
#include <string>

#include "platform/media/AudioPlayer.h"
#include "platform/ui/Control.h"
#include "platform/ui/Indicators.h"

namespace ql {

class AmrPlayerDelegate {
 public:
  virtual ~AmrPlayerDelegate() = default;
  // The clip's absolute local path (or the path or URL given, when no clip was found).
  virtual void amrPlayerPlayFinish(const std::string& /*amrFilePath*/) {}
};

class AmrPlayer : public platform::AudioPlayerDelegate,
                  public std::enable_shared_from_this<AmrPlayer> {
 public:
  using Completion = std::function<void(bool playing)>;
  static std::shared_ptr<AmrPlayer> make() { return std::make_shared<AmrPlayer>(); }
  ~AmrPlayer() override;

  void startPlay(const std::shared_ptr<ui::Button>& button, const std::string& filePath,
                 Completion completion);
  void startPlay(const std::string& filePath, Completion completion) {
    startPlay(nullptr, filePath, std::move(completion));
  }
  void startPlay(const std::shared_ptr<ui::Button>& button, const std::string& filePath) {
    startPlay(button, filePath, nullptr);
  }
  void stopPlay();
  // A local clip answers at once; a remote one from the cache, or after its download (never on
  // a failed download).
  void getAmrFilePath(const std::string& path, const std::shared_ptr<ui::Button>& button,
                      std::function<void(const std::string&)> complete);
  std::shared_ptr<ui::ActivityIndicator> getIndicatorView() const;
  // Seconds, rounded half away from zero; 0 when the file cannot be played.
  static int getDuration(const std::string& path);
  float getAudioPower() const;

  bool playing() const { return playing_; }
  void setPlaying(bool p) { playing_ = p; }
  void setAmrPlayerDelegate(std::weak_ptr<AmrPlayerDelegate> d) { delegate_ = std::move(d); }
  const std::string& amrFilePath() const { return amrFilePath_; }
  const std::string& playFilePath() const { return playFilePath_; }
  std::shared_ptr<ui::Button> playButton() const { return playButton_.lock(); }

  // The cache file of a remote clip: <account>/files/<md5 of the URL>.<amr|wav>, absolute;
  // empty without a usable account.
  static std::string cachePathFor(const std::string& url);
  static bool isRemote(const std::string& path);
  static constexpr int kIndicatorTag = 6000000;

  void audioPlayerDidFinishPlaying(platform::AudioPlayer&, bool successfully) override;
  void audioPlayerBeginInterruption(platform::AudioPlayer&) override { playing_ = false; }
  void audioPlayerEndInterruption(platform::AudioPlayer&) override { playing_ = false; }

 private:
  void resolve(const std::string& path, const std::shared_ptr<ui::Button>& button,
               std::function<void(const std::string&)> complete, std::function<void()> failed);
  void playResolved(const std::string& localPath, const Completion& completion);
  void finishPlayback(bool success);
  void stopSpinner();

  std::weak_ptr<ui::Button> playButton_;
  platform::AudioPlayer::Ptr audioPlayer_;
  std::string amrFilePath_, playFilePath_;
  bool playing_ = false;
  std::weak_ptr<AmrPlayerDelegate> delegate_;
};

}  // namespace ql
