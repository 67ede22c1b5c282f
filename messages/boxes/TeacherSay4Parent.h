#pragma once
// The parent's hub of school-home messages. Placeholder until the inboxes land.
#include <string>

#include "foundation/BaseViewController.h"

namespace ql {

class TeacherSay4Parent : public BaseViewController {
 public:
  void viewDidLoad() override;
  std::string screenName() const override { return "TeacherSay4Parent"; }
};

}  // namespace ql
