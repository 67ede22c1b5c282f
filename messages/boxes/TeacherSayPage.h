#pragma once
// The teacher's hub of school-home messages. Placeholder until the outboxes land.
#include <string>

#include "foundation/BaseViewController.h"

namespace ql {

class TeacherSayPage : public BaseViewController {
 public:
  void viewDidLoad() override;
  std::string screenName() const override { return "TeacherSayPage"; }
};

}  // namespace ql
