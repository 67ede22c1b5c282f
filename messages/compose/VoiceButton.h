#pragma once
// The voice control of the composers: a button over a stretchable background holding the
// microphone icon, the add view ("添加语音" and an arrow) and the recorded view (the play button
// and the delete button). It keeps no state of its own: the owner shows one of the two views,
// sets every action, and moves, titles and animates the play button.
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ql {

class VoiceButton : public ui::Button {
 public:
  using Ptr = std::shared_ptr<VoiceButton>;
  using ui::Button::Button;

  // Both backgrounds stretchable with caps 25, 10, 25, 10 (stretched); both views visible.
  static Ptr initWithSendView(ui::Rect frame, const ui::ImagePtr& normalImage,
                              const ui::ImagePtr& selectImage);

  std::shared_ptr<ui::ImageView> icon_yuyin;
  ui::View::Ptr addRecordView;
  std::shared_ptr<ui::Label> titleLab;
  std::shared_ptr<ui::Button> rightBtn;
  ui::View::Ptr recordedView;
  std::shared_ptr<ui::Button> soundsBtn;
  std::shared_ptr<ui::Button> deleteButton;

  std::string className() const override { return "VoiceButton"; }
};

}  // namespace ql
