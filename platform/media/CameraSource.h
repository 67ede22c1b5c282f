#pragma once
// The phone's camera, replaced by a synthetic source: frames at 30 per second on the main loop's
// clock in the portrait orientation of the 640 x 480 preset (480 wide, 640 high), a test pattern
// whose content changes with every frame and whose colour steps every second, so that tests can
// tell frames apart. Its sound is pulled from a PCM source (8 kHz, mono, 16-bit; silence unless
// a test sets one) as the clock moves, and reaches the audio encoding target only while routed
// there.
// Capture ends with the source.
#include <memory>
#include <string>

#include "platform/media/MovieWriter.h"
#include "platform/media/Pcm.h"
#include "platform/media/VideoFrame.h"

namespace ql::platform {

enum class CameraPosition { Back, Front };
enum class InterfaceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class CameraSource : public FrameOutput, public std::enable_shared_from_this<CameraSource> {
 public:
  using Ptr = std::shared_ptr<CameraSource>;
  static constexpr const char* kPreset640x480 = "AVCaptureSessionPreset640x480";
  static constexpr int kFramesPerSecond = 30;
  static constexpr int kSampleRate = 8000;

  // None for a preset the stand-in lacks.
  static Ptr create(const std::string& sessionPreset, CameraPosition position);
  ~CameraSource();

  void addAudioInputsAndOutputs() { hasAudio_ = true; }
  bool hasAudio() const { return hasAudio_; }
  InterfaceOrientation outputImageOrientation = InterfaceOrientation::Portrait;
  bool horizontallyMirrorFrontFacingCamera = false;
  bool horizontallyMirrorRearFacingCamera = false;
  CameraPosition position() const { return position_; }

  void startCameraCapture();
  void stopCameraCapture();
  bool isCapturing() const { return timer_ != nullptr; }
  // Routes the sound (nothing: nowhere); what was heard up to now goes to the old target first.
  void setAudioEncodingTarget(std::shared_ptr<AudioEncodingTarget> target);
  std::shared_ptr<AudioEncodingTarget> audioEncodingTarget() const { return audioTarget_; }
  uint64_t framesMade() const { return frames_; }
  // Frame size as output (portrait: 480 x 640).
  int frameWidth() const;
  int frameHeight() const;

  // The pattern's colour for a second of capture (RGB), and one frame's pixels.
  static uint32_t colourOfSecond(uint64_t second);
  static std::vector<uint8_t> pattern(int width, int height, uint64_t frameIndex);
  // The microphone of every camera (silence by default).
  static void setSoundSource(std::shared_ptr<PcmSource> source);

  CameraSource(CameraPosition position);  // use create()

 private:
  void tick();
  void pullSound();
  CameraPosition position_;
  bool hasAudio_ = false;
  TimerPtr timer_;
  uint64_t frames_ = 0;
  std::shared_ptr<AudioEncodingTarget> audioTarget_;
  std::shared_ptr<PcmSource> sound_;
  TimePoint soundSince_{};
  uint64_t soundNs_ = 0;
};

}  // namespace ql::platform
