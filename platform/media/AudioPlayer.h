#pragma once
// The speaker: plays a 16-bit PCM WAV file by draining its samples into the process's PCM sink as
// the main loop's clock moves, and tells its delegate when the clip has played to its end.
// Main loop only. The recording fake is built in: tests choose the sink, make the next play
// fail, interrupt the current player and count the players made.
#include <filesystem>
#include <memory>

#include "platform/loop/MainLoop.h"
#include "platform/media/Pcm.h"

namespace ql::platform {

class AudioPlayer;

class AudioPlayerDelegate {
 public:
  virtual ~AudioPlayerDelegate() = default;
  virtual void audioPlayerDidFinishPlaying(AudioPlayer&, bool /*successfully*/) {}
  virtual void audioPlayerBeginInterruption(AudioPlayer&) {}
  virtual void audioPlayerEndInterruption(AudioPlayer&) {}
};

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
 public:
  using Ptr = std::shared_ptr<AudioPlayer>;
  // None when the file is missing or not a 16-bit PCM WAV.
  static Ptr create(const std::filesystem::path& path);
  ~AudioPlayer();

  void setDelegate(std::weak_ptr<AudioPlayerDelegate> d) { delegate_ = std::move(d); }
  void setMeteringEnabled(bool on) { metering_ = on; }
  bool prepareToPlay() { return true; }
  bool play();
  // Stops without telling the delegate (as the platform does).
  void stop();
  bool isPlaying() const { return playing_; }
  double duration() const;
  double currentTime() const;
  void updateMeters();
  float averagePowerForChannel(int channel) const;
  const std::filesystem::path& url() const { return path_; }

  // The fake's controls.
  static void setOutputSink(std::shared_ptr<PcmSink> sink);
  static void failNextPlay();
  static Ptr last();
  static size_t createdCount();
  // No sink or source, no failure planned, nothing made, as at process start.
  static void reset();
  void beginInterruption();
  void endInterruption();

 private:
  void drain();
  std::filesystem::path path_;
  int rate_ = 8000, channels_ = 1;
  std::vector<int16_t> samples_;
  size_t played_ = 0;  // samples handed to the sink
  TimePoint start_{};
  std::weak_ptr<AudioPlayerDelegate> delegate_;
  TimerPtr tick_, end_;
  bool playing_ = false, metering_ = false;
  float power_ = -160;
};

}  // namespace ql::platform
