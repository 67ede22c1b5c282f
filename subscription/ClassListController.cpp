/*
 * Builds the screen once: title, background, then a new layout whose view shows the student's
 * school and the classes.
 */
#include "subscription/ClassListController.h"

#include "foundation/AppColor.h"
#include "subscription/ClassListControllerLayout.h"

namespace ql {

void ClassListController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("班级列表");
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  layout_ = std::make_shared<ClassListControllerLayout>();
  // An unset student becomes an empty Student.
  view()->addSubview(layout_->m_InitView(student ? *student : Student{}, classArray));
}

}  // namespace ql
