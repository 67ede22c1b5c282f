#pragma once
// The Teachers' Day activity's description page ("活动说明"): one tall picture in a scroll view,
// the parents' or the teachers' version, chosen once when the page is built.
#include <memory>

#include "foundation/BaseViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

namespace ql {

class TeacherDayDescView : public BaseViewController, public ui::ScrollViewDelegate {
 public:
  static constexpr const char* kTitle = "活动说明";
  static constexpr const char* kParentPicture = "img_jzsm_jsj.png";
  static constexpr const char* kTeacherPicture = "img_lssm_jsj.png";
  static constexpr double kParentHeight = 1154.5;
  static constexpr double kTeacherHeight = 981.5;

  void viewDidLoad() override;
  std::string screenName() const override { return "TeacherDayDescView"; }

  std::shared_ptr<ui::ScrollView> scrollView;
  std::shared_ptr<ui::ImageView> imageView;
  // Whether the vertical indicator was flashed when the page was built.
  bool flashedIndicator = false;
};

}  // namespace ql
