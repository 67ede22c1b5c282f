#pragma once
// The views of the voice-homework composer: the form table, the picker bar with "取消"/"确定",
// the subject and class pickers, and the hold-to-talk row button with its play and delete buttons.
#include <memory>

#include "messages/compose/ComposerControls.h"

namespace ql {

class SendVoiceController;

class SendVoiceControllerLayout : public ComposerForm {
 public:
  // Builds and wires every view; returns the container the screen adds to its view.
  ui::View::Ptr m_InitView(const std::shared_ptr<SendVoiceController>& controller);
};

}  // namespace ql
