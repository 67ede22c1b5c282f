#include "messages/compose/SendVoiceControllerLayout.h"

#include "foundation/StyleUtil.h"
#include "messages/compose/SendVoiceController.h"
#include "messages/compose/VoiceButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

namespace ql {
ui::View::Ptr SendVoiceControllerLayout::m_InitView(
    const std::shared_ptr<SendVoiceController>& self) {
  const double W = ui::Screen::bounds().width();
  const double H = ui::Screen::bounds().height() - 64;
  auto container = std::make_shared<ui::View>(ui::Rect{0, 0, W, H});
  msgTable = std::make_shared<ui::TableView>(ui::Rect{0, 0, W, H});
  msgTable->scrollEnabled = false;
  StyleUtil::setTableViewStyle(msgTable);
  msgTable->setDataSource(self);
  msgTable->setTableDelegate(self);
  container->addSubview(msgTable);

  build(container, W, H, self, self);
  onTap(pickerViewBarCancelBtn, self, &SendVoiceController::pickerCancelButtonClick);
  onTap(pickerViewBarOKBtn, self, &SendVoiceController::pickerOKButtonClick);
  voiceBtn = makeComposerVoiceButton(W);
  onTap(voiceBtn, self, &SendVoiceController::voiceButtonClick);
  auto& play = voiceBtn->soundsBtn;
  onTap(play, self, &SendVoiceController::soundsButtonClick2);
  onTap(voiceBtn->deleteButton, self, &SendVoiceController::deleteRecorde);
  return container;
}

}  // namespace ql
