#include "messages/compose/SendHomeworkControllerLayout.h"

#include "foundation/StyleUtil.h"
#include "messages/compose/HomeWorkPicView.h"
#include "messages/compose/SendHomeworkController.h"
#include "messages/compose/VoiceButton.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

namespace ql {

ui::View::Ptr SendHomeworkControllerLayout::m_InitView(
    const std::shared_ptr<SendHomeworkController>& self) {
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
  onTap(pickerViewBarCancelBtn, self, &SendHomeworkController::pickerCancelButtonClick);
  onTap(pickerViewBarOKBtn, self, &SendHomeworkController::pickerOKButtonClick);

  voiceBtn = makeComposerVoiceButton(W);
  onTap(voiceBtn, self, &SendHomeworkController::voiceButtonClick);
  onTap(voiceBtn->soundsBtn, self, &SendHomeworkController::soundsButtonClick);
  onTap(voiceBtn->deleteButton, self, &SendHomeworkController::deleteRecorde);

  picView =
      HomeWorkPicView::initWithImageView({25, 4, W - 65, 85}, ui::Image::named("btn_yuyin_normal"));
  picView->deleteButton->setHidden(true);
  onTap(picView->addImgButton, self, &SendHomeworkController::addImageClick);
  onTap(picView->deleteButton, self, &SendHomeworkController::deleteImageClick);
  return container;
}

}  // namespace ql
