/*
 * Assembles the picture box in a fixed order: the stretchable background, the add tile with its
 * normal and highlighted images, the grey hint inside the background, and finally the delete
 * button. It sets no actions and hides nothing; the composer does both.
 */
#include "messages/compose/HomeWorkPicView.h"

#include "foundation/AppColor.h"

namespace ql {

HomeWorkPicView::Ptr HomeWorkPicView::initWithImageView(ui::Rect frame, const ui::ImagePtr& image) {
  auto box = std::make_shared<HomeWorkPicView>(frame);
  box->pictureView = std::make_shared<ui::ImageView>(frame);
  // Without an image, the background view is left empty.
  if (image)
    box->pictureView->setImage(image->resizable({25, 10, 25, 10}, ui::ResizingMode::Stretch));
  box->addSubview(box->pictureView);

  box->addImgButton = std::make_shared<ui::Button>(ui::Rect{30, 9, 75, 75});
  box->addImgButton->setBackgroundImageNamed("icon_fazuoye_img_add_nor");
  box->addImgButton->setBackgroundImageNamed("icon_fazuoye_img_add_sel",
                                             ui::ControlState::Highlighted);
  box->addSubview(box->addImgButton);

  box->label = std::make_shared<ui::Label>(ui::Rect{85, 22.5, 100, 40});
  box->label->textColor = AppColor::sharedAppColor().colorWithString("#adadad");
  box->label->font = ui::Font::system(16);
  box->label->setText("最多一张");
  // The hint is a child of the background view rather than of the box, so its frame is measured
  // from the background's origin.
  box->pictureView->addSubview(box->label);

  // Added last so that it lies over the add tile's top-right corner.
  box->deleteButton = std::make_shared<ui::Button>(ui::Rect{90, 5, 25, 25});
  box->deleteButton->setBackgroundImageNamed("icon_fazuoye_img_del_nor");
  box->deleteButton->setBackgroundImageNamed("icon_fazuoye_img_del_sel",
                                             ui::ControlState::Highlighted);
  box->addSubview(box->deleteButton);
  return box;
}

}  // namespace ql
