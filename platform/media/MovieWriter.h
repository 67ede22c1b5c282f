#pragma once
// The movie writer at the end of the camera pipeline: H.264 (libx264) and AAC (the native
// encoder) into an MP4 file. Frames are cropped to their region, scaled to the writer's size and
// converted to 4:2:0 by libswscale; sound comes as 16-bit mono samples and is duplicated into
// the writer's channels. Encoding runs on the writer's own thread; the completion of a finish
// comes back on the main loop with success or an error, and a failed or cancelled film leaves no
// file behind.
//
// Frame times come from the loop's clock, counted from the start; sound is timed by its sample
// count. The queue to the encoding thread is bounded: a producer under the manual clock (a test
// making 300 frames at once) waits for room, a live one drops the frame and counts it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/media/VideoFrame.h"

namespace ql::platform {

// Where the camera's sound goes while it is routed there.
class AudioEncodingTarget {
 public:
  virtual ~AudioEncodingTarget() = default;
  virtual void processAudio(const int16_t* samples, size_t count, int sampleRate) = 0;
};

// The writer's settings by meaning (the platform's keys in comments).
struct MovieWriterSettings {
  int width = 640;                    // AVVideoWidthKey
  int height = 480;                   // AVVideoHeightKey
  int64_t averageBitRate = 496640;    // AVVideoAverageBitRateKey
  bool allowFrameReordering = false;  // AVVideoAllowFrameReorderingKey
  int level = 30;                     // AVVideoProfileLevelH264Main30 (Main profile)
  bool cabac = true;                  // AVVideoH264EntropyModeCABAC
  int expectedFrameRate = 30;         // AVVideoExpectedSourceFrameRateKey
  bool hasAudioTrack = true;
  int audioChannels = 2;         // AVNumberOfChannelsKey, stereo layout
  int audioSampleRate = 8000;    // AVSampleRateKey
  int64_t audioBitRate = 16000;  // AVEncoderBitRateKey
  bool encodingLiveVideo = true;
  bool shouldPassthroughAudio = false;
};

class MovieWriter : public FrameTarget,
                    public AudioEncodingTarget,
                    public std::enable_shared_from_this<MovieWriter> {
 public:
  using Ptr = std::shared_ptr<MovieWriter>;
  using Completion = std::function<void(bool success, const std::string& error)>;
  enum class WhenFull { Wait, Drop };

  // None for settings it cannot write (a size below 2 or odd, no frame rate, passthrough).
  static Ptr create(const std::string& path, const MovieWriterSettings& settings = {});
  ~MovieWriter() override;

  // Opens the file and the encoders and starts the encoding thread. False (and the finish
  // later reports it) when the file cannot be written.
  bool startRecording();
  // Encodes what is queued, closes the file and calls back on the main loop.
  void finishRecording(Completion completion);
  // Stops at once and removes the file; no completion.
  void cancelRecording();

  void newFrame(const VideoFrame& frame) override;
  void processAudio(const int16_t* samples, size_t count, int sampleRate) override;

  void setWhenFull(WhenFull w) { whenFull_ = w; }
  bool isRecording() const;
  const std::string& path() const { return path_; }
  const MovieWriterSettings& settings() const { return settings_; }
  uint64_t framesQueued() const;
  uint64_t framesDropped() const;
  // The most frames ever waiting at once (the queue's bound holds).
  size_t largestBacklog() const;
  static constexpr size_t kQueueFrames = 4;

  MovieWriter(std::string path, const MovieWriterSettings& settings);  // use create()

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
  MovieWriterSettings settings_;
  WhenFull whenFull_;
  Completion finishCompletion_;  // main loop only
};

}  // namespace ql::platform
