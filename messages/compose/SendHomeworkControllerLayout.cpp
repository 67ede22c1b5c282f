/*
 * Builds the homework composer's views. The shared form from buildForm comes first, with its voice
 * control wired to soundsButtonClick. Then the picture box is added, and its add and delete
 * buttons call back into the controller.
 */
#include "messages/compose/SendHomeworkControllerLayout.h"

#include "messages/compose/HomeWorkPicView.h"
#include "messages/compose/SendHomeworkController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

namespace ql {

ui::View::Ptr SendHomeworkControllerLayout::m_InitView(
    const std::shared_ptr<SendHomeworkController>& self) {
  auto container = buildForm(self, &SendHomeworkController::soundsButtonClick);
  const double W = ui::Screen::bounds().width();
  // The picture box starts 25 points in and ends 40 points short of the screen's right edge, with
  // a fixed height of 85.
  picView =
      HomeWorkPicView::initWithImageView({25, 4, W - 65, 85}, ui::Image::named("btn_yuyin_normal"));
  // No picture at start, so nothing to delete; the delete button shows once a picture is taken.
  picView->deleteButton->setHidden(true);
  onTap(picView->addImgButton, self, &SendHomeworkController::addImageClick);
  onTap(picView->deleteButton, self, &SendHomeworkController::deleteImageClick);
  return container;
}

}  // namespace ql
