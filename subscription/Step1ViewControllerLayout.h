#pragma once
// The views of phone verification: the phone row and the code row with the code button, their
// hairlines and "下一步", on "#ededf3" below the bars.
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"

namespace ql {

class Step1ViewController;

class Step1ViewControllerLayout {
 public:
  // Builds the container, wires the buttons and the fields' delegate to `controller`.
  ui::View::Ptr m_InitView(const std::shared_ptr<Step1ViewController>& controller);

  ui::View::Ptr containerView;
  ui::View::Ptr phoneRow, codeRow;
  std::shared_ptr<ui::TextField> phoneField, codeField;
  std::shared_ptr<ui::Button> yzmBtn, nextBtn;

  static constexpr double kRowTop = 16;
  static constexpr double kRowHeight = 43;
  static constexpr double kCodeFontSize = 14;
  static constexpr double kCountdownFontSize = 10;
};

}  // namespace ql
