#pragma once
// The recording overlay: a talking picture with a level meter while the finger is on the button,
// a cancel picture with a hint once it has slid off. Shown centred over the key window (when
// there is one); its state is readable for tests and the demo.
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ql {

class VoiceHud : public ui::View {
 public:
  enum class State { Talking, Cancel };
  VoiceHud();

  void show();
  void hide();
  bool isShown() const { return shown_; }
  // 0-1, clamped.
  void setProgress(float progress);
  float progress() const { return progress_; }
  // Hint visible, cancel picture shown, talking picture hidden.
  void showCancel(const std::string& text);
  // Cancel picture hidden, talking picture shown, hint hidden.
  void showTalking(const std::string& text);

  State state() const { return state_; }
  // The last text given to either state (the hint shows it only in the cancel state).
  const std::string& text() const { return text_; }
  bool hintVisible() const { return !hint_->isHidden(); }
  std::string className() const override { return "VoiceHud"; }

 private:
  std::shared_ptr<ui::ImageView> talking_, cancel_;
  std::shared_ptr<ui::View> meter_;
  std::shared_ptr<ui::Label> hint_;
  State state_ = State::Talking;
  std::string text_;
  float progress_ = 0;
  bool shown_ = false;
};

}  // namespace ql
