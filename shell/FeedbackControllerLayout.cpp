/*
 * Adds the send bar button to the feedback screen, and a bordered text view 150 points high, inset
 * 5 points on each side, to its view.
 */
#include "shell/FeedbackControllerLayout.h"

#include "foundation/AppColor.h"
#include "foundation/StyleUtil.h"
#include "shell/FeedbackController.h"

namespace ql {

void FeedbackControllerLayout::m_InitView(const std::shared_ptr<FeedbackController>& controller) {
  auto& colors = AppColor::sharedAppColor();
  // The handler receives the base controller and casts it back, which holds because it is
  // registered on this FeedbackController.
  StyleUtil::addBarButton(
      controller, "发送",
      [](ui::ViewController& s) { static_cast<FeedbackController&>(s).onClickSend(); }, 1);
  edit = std::make_shared<MUITextView>(ui::Rect{5, 5, ui::Screen::bounds().width() - 10, 150});
  edit->setBackgroundColor(ui::Color::white());
  edit->setCornerRadius(5);
  edit->layer().borderWidth = 0.5;
  edit->layer().borderColor = colors.colorWithString("#c1c1c1");
  edit->font = ui::Font::system(14);
  edit->setPlaceholder("发表您的宝贵意见吧～");
  controller->view()->addSubview(edit);
}

}  // namespace ql
