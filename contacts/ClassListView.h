#pragma once
// The class chooser "选择班级" (placeholder until the contacts screens land): holds the classes it
// was given; the list and its way to the class QR code come with the contacts subsystem.
#include <vector>

#include "foundation/BaseViewController.h"
#include "store/UserItem.h"

namespace ql {

class ClassListView : public BaseViewController {
 public:
  std::vector<Clazz> classArray;
  void viewDidLoad() override;
  std::string screenName() const override { return "ClassListView"; }
};

}  // namespace ql
