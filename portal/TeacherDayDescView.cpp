/*
 * Builds the description page: a scroll view holding one picture whose name and height depend on
 * whether the logged-in record is a parent.
 */
#include "portal/TeacherDayDescView.h"

#include "platform/ui/Color.h"
#include "store/LoginedUser.h"

namespace ql {

void TeacherDayDescView::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white());
  setTitle(kTitle);
  const ui::Rect screen = ui::Screen::bounds();
  scrollView =
      std::make_shared<ui::ScrollView>(ui::Rect{0, 0, screen.width(), screen.height() - 64});
  scrollView->setDelegate(self<TeacherDayDescView>());
  auto user = LoginedUser::getLoginedUser();
  // No logged-in record counts as not a parent, so it gets the teachers' picture and indicator.
  const bool parent = user && user->isParent();
  const double height = parent ? kParentHeight : kTeacherHeight;
  imageView = std::make_shared<ui::ImageView>(ui::Rect{0, 0, screen.width(), height});
  imageView->setImageNamed(parent ? kParentPicture : kTeacherPicture);
  scrollView->addSubview(imageView);
  // The content is exactly the picture's height, so scrolling stops at its bottom.
  scrollView->setContentSize({screen.width(), height});
  if (!parent) {
    scrollView->showsVerticalScrollIndicator = true;
    flashedIndicator = true;
  }
  view()->addSubview(scrollView);
}

}  // namespace ql
