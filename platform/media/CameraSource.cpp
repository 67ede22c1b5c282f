/*
 * Makes a synthetic camera whose frames come from a repeating main-loop timer. Each tick first
 * hands any routed audio target the sound due up to now, then builds an RGBA test-pattern frame
 * and fans it out through FrameOutput. The PCM source is one process-wide slot, and each camera
 * takes whatever it holds when it is constructed. The timer's callback holds only a weak
 * reference, so capture stops by itself once the camera is gone. startCameraCapture calls
 * shared_from_this, so the camera must be owned by a shared_ptr, as create() provides.
 */
#include "platform/media/CameraSource.h"

#include <algorithm>
#include <chrono>

namespace ql::platform {

namespace {
// A function-local static, so it starts empty. Cameras built later pick up the new source; cameras
// that already exist keep the one they took.
std::shared_ptr<PcmSource>& soundSource() {
  static std::shared_ptr<PcmSource> s;
  return s;
}
}  // namespace

void CameraSource::setSoundSource(std::shared_ptr<PcmSource> source) {
  soundSource() = std::move(source);
}

CameraSource::Ptr CameraSource::create(const std::string& sessionPreset, CameraPosition position) {
  // Only the exact 640x480 preset string is accepted; any other preset gives null.
  if (sessionPreset != kPreset640x480) return nullptr;
  return std::make_shared<CameraSource>(position);
}

CameraSource::CameraSource(CameraPosition position)
    : position_(position), sound_(soundSource() ? soundSource() : PcmSource::silence()) {}

CameraSource::~CameraSource() {
  if (timer_) timer_->invalidate();
}

// Portrait and upside-down give 480 wide; both landscape orientations give 640.
int CameraSource::frameWidth() const {
  bool portrait = outputImageOrientation == InterfaceOrientation::Portrait ||
                  outputImageOrientation == InterfaceOrientation::PortraitUpsideDown;
  return portrait ? 480 : 640;
}
// Derived from the width, so the two sizes always stay swapped.
int CameraSource::frameHeight() const { return frameWidth() == 480 ? 640 : 480; }

uint32_t CameraSource::colourOfSecond(uint64_t second) {
  static constexpr uint32_t palette[] = {0xC03030, 0x30A030, 0x3050C0, 0xC0A020, 0x20A0A0,
                                         0xA030A0, 0x808080, 0xE07020, 0x6040C0, 0x40C060};
  // The ten colours cycle, so the colour repeats every ten seconds: second 12 gives entry 12 % 10
  // = 2, the third.
  return palette[second % std::size(palette)];
}

std::vector<uint8_t> CameraSource::pattern(int width, int height, uint64_t frameIndex) {
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
  // At 30 frames per second, frame 45 falls in second 1.
  const uint32_t c = colourOfSecond(frameIndex / kFramesPerSecond);
  const uint8_t bg[4] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                         static_cast<uint8_t>(c), 255};
  for (size_t i = 0; i < px.size(); i += 4) std::copy_n(bg, 4, &px[i]);
  // A white band that moves down by 8 rows every frame, and a dark column that moves right.
  const int band = static_cast<int>(frameIndex * 8 % static_cast<uint64_t>(height));
  for (int y = band; y < std::min(height, band + 16); ++y)
    std::fill_n(&px[static_cast<size_t>(y) * width * 4], static_cast<size_t>(width) * 4, 255);
  // The column moves 4 pixels per frame: at width 480, frame 130 gives 520 % 480 = 40.
  const int column = static_cast<int>(frameIndex * 4 % static_cast<uint64_t>(width));
  for (int y = 0; y < height; ++y)
    for (int x = column; x < std::min(width, column + 12); ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = p[1] = p[2] = 16;
    }
  return px;
}

void CameraSource::startCameraCapture() {
  // A second start while capturing does nothing, so only one timer ever runs.
  if (timer_) return;
  // The weak capture keeps the timer from holding the camera alive. Once the camera is destroyed,
  // the next tick invalidates the timer.
  std::weak_ptr<CameraSource> weak = shared_from_this();
  timer_ = MainLoop::main().schedule(1.0 / kFramesPerSecond, true, [weak](Timer& t) {
    if (auto self = weak.lock())
      self->tick();
    else
      t.invalidate();
  });
}

void CameraSource::stopCameraCapture() {
  if (timer_) timer_->invalidate();
  // Clearing the pointer is what makes isCapturing() report false.
  timer_.reset();
}

void CameraSource::tick() {
  // Sound is pulled before the frame so the audio target is current up to this frame's time.
  pullSound();
  VideoFrame f;
  f.width = frameWidth();
  f.height = frameHeight();
  f.rgba = std::make_shared<const std::vector<uint8_t>>(pattern(f.width, f.height, frames_));
  f.region = {0, 0, f.width, f.height};
  f.time = MainLoop::main().now();
  // Post-increment gives the first frame index 0; framesMade() then counts the frames sent.
  f.index = frames_++;
  sendToTargets(f);
}

void CameraSource::setAudioEncodingTarget(std::shared_ptr<AudioEncodingTarget> target) {
  // Flushes the sound heard so far to the old target before the switch.
  pullSound();
  // Unless addAudioInputsAndOutputs ran, any target is dropped and no sound is routed.
  audioTarget_ = hasAudio_ ? std::move(target) : nullptr;
  // Restarting the clock and the counter keeps the new target from receiving sound from before it
  // was set.
  soundSince_ = MainLoop::main().now();
  soundNs_ = 0;
}

// Hands the routed target the sound of the clock time since the last pull.
void CameraSource::pullSound() {
  if (!audioTarget_) return;
  auto now = MainLoop::main().now();
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now - soundSince_).count();
  // If the clock has not moved forward, nothing is due.
  if (ns <= 0) return;
  // Samples are counted from the running nanosecond total, so fractions carry over between pulls.
  // At 8000 Hz, a pull at 33,333,333 ns gives 266 samples, and the next at 66,666,666 ns gives 533
  // in total, so 267 more.
  uint64_t before = soundNs_ * kSampleRate / 1'000'000'000ull;
  soundNs_ += static_cast<uint64_t>(ns);
  uint64_t after = soundNs_ * kSampleRate / 1'000'000'000ull;
  soundSince_ = now;
  // Less than one whole sample has passed. soundNs_ keeps the remainder for the next pull.
  if (after == before) return;
  std::vector<int16_t> samples(after - before);
  sound_->read(samples.data(), samples.size(), kSampleRate);
  audioTarget_->processAudio(samples.data(), samples.size(), kSampleRate);
}

}  // namespace ql::platform
