/*
 * Builds the composers' voice control: a button with stretchable normal and highlighted
 * backgrounds, a microphone icon at the left, and two content views laid over the same area to its
 * right, the add view and the recorded view. Every part is centred on the frame's height. Both
 * content views start visible and non-interactive, so the owner chooses which one shows and
 * enables the recorded one for its play and delete taps.
 */
#include "messages/compose/VoiceButton.h"

#include "foundation/AppColor.h"

namespace ql {
namespace {

// A null image stays null, so the control may be made without backgrounds.
ui::ImagePtr stretchable(const ui::ImagePtr& image) {
  return image ? image->resizable({25, 10, 25, 10}, ui::ResizingMode::Stretch) : nullptr;
}

}  // namespace

VoiceButton::Ptr VoiceButton::initWithSendView(ui::Rect frame, const ui::ImagePtr& normalImage,
                                               const ui::ImagePtr& selectImage) {
  auto b = std::make_shared<VoiceButton>(frame);
  b->setBackgroundImage(stretchable(normalImage));
  b->setBackgroundImage(stretchable(selectImage), ui::ControlState::Highlighted);
  const double W = frame.width();
  const double H = frame.height();

  // For example, a 40-point frame puts the 32-point icon at y 4.
  b->icon_yuyin = std::make_shared<ui::ImageView>(ui::Rect{20, (H - 32) / 2, 32, 32});
  b->icon_yuyin->setImageNamed("icon_yuyin_mic_gray@2x");
  b->addSubview(b->icon_yuyin);

  // The content views let touches through to the control in the add state.
  b->addRecordView = std::make_shared<ui::View>(ui::Rect{52, 0, W - 52, H});
  b->addRecordView->setUserInteractionEnabled(false);
  b->titleLab = std::make_shared<ui::Label>(ui::Rect{0, (H - 24) / 2, 80, 24});
  b->titleLab->setText("添加语音");
  b->titleLab->textColor = AppColor::sharedAppColor().colorWithString("#000000");
  b->addRecordView->addSubview(b->titleLab);
  // Placed inside the add view, which starts at x 52: a 345-wide frame puts the arrow at 345 - 52
  // - 30 = 263.
  b->rightBtn = std::make_shared<ui::Button>(ui::Rect{W - 52 - 30, (H - 20.8) / 2, 12.8, 20.8});
  b->rightBtn->setBackgroundImageNamed("icon_jyzx_youjiantou");
  b->addRecordView->addSubview(b->rightBtn);
  b->addSubview(b->addRecordView);

  // Added last, it lies above the add view and covers the same rectangle.
  b->recordedView = std::make_shared<ui::View>(ui::Rect{52, 0, W - 52, H});
  b->recordedView->setUserInteractionEnabled(false);
  b->soundsBtn = std::make_shared<ui::Button>(ui::Rect{0, (H - 30) / 2, 105, 30});
  b->soundsBtn->titleLabel().font = ui::Font::system(15);
  b->soundsBtn->setBackgroundImageNamed("btn_yuyin_play_normal");
  b->recordedView->addSubview(b->soundsBtn);
  // For example, a frame 345 wide and 40 tall puts the button at x 253, y 0.
  b->deleteButton = std::make_shared<ui::Button>(ui::Rect{W - 52 - 40, (H - 40) / 2, 40, 40});
  b->deleteButton->setImageNamed("icon_yuyin_del_normal");
  b->deleteButton->setImageNamed("icon_yuyin_del_sel", ui::ControlState::Highlighted);
  b->recordedView->addSubview(b->deleteButton);
  b->addSubview(b->recordedView);
  return b;
}

}  // namespace ql
