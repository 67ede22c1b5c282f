/*
 * Draws the recording overlay as a fixed 150-point dark square with four subviews built once.
 * showTalking and showCancel switch which subviews are visible and record the state and text.
 * setProgress resizes the meter. show attaches the square, centred, to the key window and hide
 * detaches it.
 */
#include "media/VoiceHud.h"

#include <algorithm>

#include "platform/ui/Window.h"

namespace ql {

namespace {
constexpr double kSide = 150;
constexpr double kMeterHeight = 60;
}  // namespace

// The view starts hidden and in the talking state, with an empty hint and an empty meter; it
// ignores touches so the recording button underneath keeps them.
VoiceHud::VoiceHud() : View({0, 0, kSide, kSide}) {
  setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.6));
  setUserInteractionEnabled(false);
  talking_ = std::make_shared<ui::ImageView>(ui::Rect{35, 25, 50, 80});
  talking_->setImageNamed("voice_talking");
  // The meter starts with zero height at y = 85, the bottom of its 60-point track, and grows
  // upward.
  meter_ = std::make_shared<ui::View>(ui::Rect{95, 25 + kMeterHeight, 20, 0});
  meter_->setBackgroundColor(ui::Color::white());
  cancel_ = std::make_shared<ui::ImageView>(ui::Rect{45, 25, 60, 80});
  cancel_->setImageNamed("voice_cancel");
  hint_ = std::make_shared<ui::Label>(ui::Rect{5, 115, kSide - 10, 20});
  hint_->font = ui::Font::system(13);
  hint_->textColor = ui::Color::white();
  hint_->alignment = ui::TextAlignment::Center;
  addSubview(talking_);
  addSubview(meter_);
  addSubview(cancel_);
  addSubview(hint_);
  showTalking({});
  setHidden(true);
}

void VoiceHud::show() {
  shown_ = true;
  setHidden(false);
  // Re-centres and attaches only when not already on the key window, so repeated calls do not add
  // it twice; with no key window it is only unhidden.
  if (auto w = ui::Window::keyWindow(); w && superview() != w) {
    auto b = w->bounds();
    setFrame({(b.width() - kSide) / 2, (b.height() - kSide) / 2, kSide, kSide});
    w->addSubview(self<ui::View>());
  }
}

void VoiceHud::hide() {
  shown_ = false;
  setHidden(true);
  removeFromSuperview();
}

// 0.5 gives h = 30 and a frame from y = 55 to 85: the bottom edge stays fixed and the meter grows
// upward.
void VoiceHud::setProgress(float progress) {
  progress_ = std::clamp(progress, 0.0f, 1.0f);
  double h = kMeterHeight * progress_;
  meter_->setFrame({95, 25 + kMeterHeight - h, 20, h});
}

void VoiceHud::showCancel(const std::string& text) {
  state_ = State::Cancel;
  text_ = text;
  hint_->setText(text);
  hint_->setHidden(false);
  cancel_->setHidden(false);
  talking_->setHidden(true);
  meter_->setHidden(true);
}

void VoiceHud::showTalking(const std::string& text) {
  state_ = State::Talking;
  text_ = text;
  hint_->setText(text);
  cancel_->setHidden(true);
  talking_->setHidden(false);
  meter_->setHidden(false);
  hint_->setHidden(true);
}

}  // namespace ql
