#pragma once
// The animation of a playing voice button: a repeating 0.4 s timer cycles the pictures
// "btn_yuyin_play_start1/2/3" from frame 0, so the first tick shows the second picture; stopping
// puts "btn_yuyin_play_normal" back on the button it animated. Main loop only.
#include <memory>

#include "platform/loop/MainLoop.h"
#include "platform/ui/Control.h"

namespace ql {

class VoiceFrames {
 public:
  VoiceFrames() = default;
  VoiceFrames(const VoiceFrames&) = delete;
  VoiceFrames& operator=(const VoiceFrames&) = delete;
  ~VoiceFrames();

  // Restarts from frame 0 on this button.
  void start(const std::shared_ptr<ui::Button>& button);
  void stop();

  int index() const { return index_; }
  bool running() const { return timer_ != nullptr; }

  static constexpr double kFrameSeconds = 0.4;
  static constexpr const char* kNormal = "btn_yuyin_play_normal";

 private:
  void tick();

  std::weak_ptr<ui::Button> button_;
  platform::TimerPtr timer_;
  int index_ = 0;
};

}  // namespace ql
