#include "messages/compose/SendVoiceControllerLayout.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/StyleUtil.h"
#include "messages/compose/SendVoiceController.h"
#include "messages/compose/VoiceButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

namespace ql {
namespace {

ui::Color hexColor(const char* hex) { return AppColor::sharedAppColor().colorWithString(hex); }

template <class T>
void onTap(const std::shared_ptr<ui::Control>& control, const std::shared_ptr<T>& target,
           void (T::*action)()) {
  control->addTarget<T>(target, ui::ControlEvent::TouchUpInside,
                        [action](T& t, ui::Control&) { (t.*action)(); });
}

}  // namespace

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

  const double pickerTop = H - 44 - 160;
  pickerViewBar = std::make_shared<ui::View>(ui::Rect{0, pickerTop - 44, W, 44});
  pickerViewBar->setBackgroundColor(ui::Color::white());
  pickerViewBar->setHidden(true);
  pickerViewBarCancelBtn = std::make_shared<ui::Button>(ui::Rect{5, 6, 60, 30});
  pickerViewBarCancelBtn->setTitle("取消");
  pickerViewBarOKBtn = std::make_shared<ui::Button>(ui::Rect{W - 65, 6, 60, 30});
  pickerViewBarOKBtn->setTitle("确定");
  ButtonStyleUtil::setPickerBarButtonStyle({pickerViewBarCancelBtn, pickerViewBarOKBtn});
  onTap(pickerViewBarCancelBtn, self, &SendVoiceController::pickerCancelButtonClick);
  onTap(pickerViewBarOKBtn, self, &SendVoiceController::pickerOKButtonClick);
  pickerViewBar->addSubview(pickerViewBarCancelBtn);
  pickerViewBar->addSubview(pickerViewBarOKBtn);
  container->addSubview(pickerViewBar);
  int tag = 0;
  for (auto* slot : {&coursePickerView, &classPickerView}) {
    *slot = std::make_shared<ui::PickerView>(ui::Rect{0, pickerTop, W, 160});
    (*slot)->setBackgroundColor(ui::Color::white());
    (*slot)->setHidden(true);
    (*slot)->setTag(tag++);
    (*slot)->setDataSource(self);
    (*slot)->setPickerDelegate(self);
    container->addSubview(*slot);
  }
  voiceBtn =
      VoiceButton::initWithSendView({15, 7.5, W - 30, 40}, ui::Image::named("btn_yuyin_normal"),
                                    ui::Image::named("btn_yuyin_sel"));
  onTap(voiceBtn, self, &SendVoiceController::voiceButtonClick);
  auto& play = voiceBtn->soundsBtn;
  play->setFrame({5, 5, 105, 30});
  play->setTitleColor(hexColor("#000000"));
  play->titleEdgeInsets = {0, -50, 0, 0};
  play->imageEdgeInsets = {};
  onTap(play, self, &SendVoiceController::soundsButtonClick2);
  onTap(voiceBtn->deleteButton, self, &SendVoiceController::deleteRecorde);
  return container;
}

}  // namespace ql
