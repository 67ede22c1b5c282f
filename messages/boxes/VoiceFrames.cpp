#include "messages/boxes/VoiceFrames.h"

namespace ql {

VoiceFrames::~VoiceFrames() {
  if (timer_) timer_->invalidate();
}

void VoiceFrames::start(const std::shared_ptr<ui::Button>& button) {
  stop();
  button_ = button;
  // The timer is invalidated before this object goes, so it never reaches a dead one.
  timer_ = platform::scheduledTimer(kFrameSeconds, true, [this](platform::Timer&) { tick(); });
}

void VoiceFrames::stop() {
  index_ = 0;
  if (timer_) {
    timer_->invalidate();
    timer_.reset();
  }
  if (auto b = button_.lock()) b->setBackgroundImageNamed(kNormal);
  button_.reset();
}

void VoiceFrames::tick() {
  static const char* frames[] = {"btn_yuyin_play_start1", "btn_yuyin_play_start2",
                                 "btn_yuyin_play_start3"};
  index_ = (index_ + 1) % 3;
  if (auto b = button_.lock()) b->setBackgroundImageNamed(frames[index_]);
}

}  // namespace ql
