/*
 * Builds the voice composer's views with the shared form builder, handing it soundsButtonClick2 as
 * the screen's action.
 */
#include "messages/compose/SendVoiceControllerLayout.h"

#include "messages/compose/SendVoiceController.h"

namespace ql {

ui::View::Ptr SendVoiceControllerLayout::m_InitView(
    const std::shared_ptr<SendVoiceController>& self) {
  return buildForm(self, &SendVoiceController::soundsButtonClick2);
}

}  // namespace ql
