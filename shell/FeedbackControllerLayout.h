#pragma once
// The views of the feedback screen: the text area the advice is written in.
#include <memory>

#include "foundation/MUITextView.h"

namespace ql {

class FeedbackController;

class FeedbackControllerLayout {
 public:
  // Builds the form into the screen's view and puts "发送" on the right of its bar.
  void m_InitView(const std::shared_ptr<FeedbackController>& controller);

  std::shared_ptr<MUITextView> edit;
};

}  // namespace ql
