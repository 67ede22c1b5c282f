/*
 * Builds the 20-point bar 30 points below the top of the screen's view: a cancel button, the
 * countdown label and the OK button, in that order, each wired to the screen's actions. The order
 * matters, because countdown finds the label as the bar's second subview.
 */
#include "media/VideoCameraLayout.h"

#include "media/VideoCamera.h"
#include "platform/ui/Geometry.h"

namespace ql {

namespace {
// Both states get the same title, so the text stays put while pressed.
void setBarTitle(ui::Button& b, const std::string& title) {
  b.setTitle(title, ui::ControlState::Normal);
  b.setTitle(title, ui::ControlState::Highlighted);
  b.titleLabel().font = ui::Font::system(17);
}
}  // namespace

void VideoCameraLayout::setOkTitle(const std::string& title) { setBarTitle(*okBth, title); }

ui::View::Ptr VideoCameraLayout::m_InitView(const std::shared_ptr<VideoCamera>& screen) {
  const double w = ui::Screen::bounds().width();
  operatorView = std::make_shared<ui::View>(ui::Rect{0, 30, w, 20});
  operatorView->setBackgroundColor(ui::Color::clear());

  cancelBtn = ui::Button::make({10, 0, 50, 20});
  setBarTitle(*cancelBtn, "取消");
  cancelBtn->addTarget<VideoCamera>(screen, ui::ControlEvent::TouchUpInside,
                                    [](VideoCamera& s, ui::Control&) { s.cancelBthClick(); });
  operatorView->addSubview(cancelBtn);

  // Centred between the buttons: on a 375-point-wide screen it spans x 100 to 275.
  timeLabel = std::make_shared<ui::Label>(ui::Rect{100, 0, w - 200, 20});
  timeLabel->setText("剩余：10 秒");
  timeLabel->alignment = ui::TextAlignment::Center;
  timeLabel->setBackgroundColor(ui::Color::clear());
  timeLabel->textColor = ui::Color::red();
  operatorView->addSubview(timeLabel);

  // Mirrors cancel's 10-point inset on the right: x = w - 60 with width 50.
  okBth = ui::Button::make({w - 60, 0, 50, 20});
  setOkTitle("完成");
  okBth->addTarget<VideoCamera>(screen, ui::ControlEvent::TouchUpInside,
                                [](VideoCamera& s, ui::Control&) { s.finishRecord(); });
  operatorView->addSubview(okBth);

  screen->view()->addSubview(operatorView);
  return operatorView;
}

}  // namespace ql
