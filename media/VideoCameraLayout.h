#pragma once
// The views of the short-video camera on top of its live picture: the operator bar with the
// cancel button, the countdown label and the finish button, in that order.
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

namespace ql {

class VideoCamera;

class VideoCameraLayout {
 public:
  // Builds the bar across the screen's width, wires the buttons and adds it to the screen's view.
  ui::View::Ptr m_InitView(const std::shared_ptr<VideoCamera>& screen);
  // The right-hand button's title in both states, system font 17.
  void setOkTitle(const std::string& title);

  ui::View::Ptr operatorView;
  std::shared_ptr<ui::Button> cancelBtn;
  std::shared_ptr<ui::Label> timeLabel;
  std::shared_ptr<ui::Button> okBth;
};

}  // namespace ql
