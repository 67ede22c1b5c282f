#pragma once
// The views of the homework composer: the form table, the picker bar over the subject and class
// pickers, the voice control and the picture box.
#include <memory>

#include "messages/compose/ComposerControls.h"
#include "platform/ui/TableView.h"

namespace ql {

class SendHomeworkController;
class HomeWorkPicView;

class SendHomeworkControllerLayout : public ComposerForm {
 public:
  // Builds and wires every view; returns the container the screen adds to its view.
  ui::View::Ptr m_InitView(const std::shared_ptr<SendHomeworkController>& controller);

  std::shared_ptr<HomeWorkPicView> picView;
};

}  // namespace ql
