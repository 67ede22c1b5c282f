#pragma once
// A tile of the send-mode chooser: an icon 50 x 50 at the top and a title under it, both centred
// in half the screen's width.
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ql {

class SendModeView : public ui::View {
 public:
  using ui::View::View;
  static std::shared_ptr<SendModeView> initWiteSendView(ui::Rect frame);

  std::shared_ptr<ui::ImageView> logView;
  std::shared_ptr<ui::Label> titleLabel;
  std::string className() const override { return "SendModeView"; }
};

}  // namespace ql
